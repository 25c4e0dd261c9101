#pragma once
// Whether the webview should composite with the GPU: only where a render node with a
// hardware GL driver exists. Elsewhere (Xvfb, virtual machines, many office PCs) only
// Mesa's software GL remains, and accelerated compositing through it roughly doubles
// the web process's memory and slows the first page.
#include <filesystem>
#include <string>
#include <vector>

namespace pommeray::platform {

struct RenderNode {
  std::string name;    // "renderD128"
  std::string driver;  // its kernel driver: "i915", "amdgpu", "vgem"; empty when unknown
};

struct GpuFacts {
  std::vector<RenderNode> render_nodes;  // only those this user may open
  bool software_forced = false;          // LIBGL_ALWAYS_SOFTWARE asks for software GL
};

// The render nodes under `dev` ("/dev/dri") and their drivers under `sys` ("/sys/class/drm").
GpuFacts read_gpu_facts(const std::filesystem::path& dev = "/dev/dri",
                        const std::filesystem::path& sys = "/sys/class/drm");

bool hardware_rendering_available(const GpuFacts& facts);

// Without hardware rendering the program's own process paints without GL, yet GTK would start
// its GL and WebKit starts EGL while it creates a web context: Mesa's software driver and its
// LLVM, some 25 MiB and 100 ms for nothing. This hides both from this process while it starts,
// leaving a variable the user set alone. Call it before any thread starts; false when it hid
// nothing.
bool hide_gl_while_starting();
// The two below run once threads exist: neither takes a variable out of the environment, which
// is not safe then; each writes over the one it added, in place, a value that means the same as
// none.
// GTK has started: what the program launches no longer sees its GL turned off.
void restore_gtk_gl();
// The main web context exists. The web process, launched after it, needs its EGL: it cannot
// start without one.
void restore_egl();

// Without a GPU, the engine's processes paint with Skia on the CPU, even where they composite
// (under WebDriver): Skia's GPU painting through Mesa's software driver held some 300 MiB more in
// the main page's process, and that process's crashes under load were in the exit of its GPU
// painting threads. A value the user set is left alone. Call it before any thread starts.
void paint_on_cpu();

}  // namespace pommeray::platform
