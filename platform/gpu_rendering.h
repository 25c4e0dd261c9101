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

}  // namespace pommeray::platform
