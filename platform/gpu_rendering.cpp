#include "platform/gpu_rendering.h"

#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "base/engine_environment.h"

namespace pommeray::platform {
namespace {

// Drivers that give a render node without a GPU behind it.
constexpr std::array<std::string_view, 2> kNoGpuDrivers{"vgem", "vkms"};

// GTK's switch for its own GL, and the EGL loader's list of folders of driver vendors: a folder
// without any leaves EGL with no driver, which WebKit's own process takes as no GL.
constexpr const char* kGtkGl = "GDK_GL";
constexpr const char* kGtkGlHidden = "disable";
constexpr const char* kGtkGlAsUnset = "";  // GTK reads an empty GDK_GL as no flags
constexpr const char* kEglVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";  // wins over the folders
constexpr const char* kEglVendorDirs = "__EGL_VENDOR_LIBRARY_DIRS";
constexpr const char* kEglVendorsHidden = "/nonexistent/no-egl-vendors";
// libglvnd's own default: the list in place is as good as no variable.
constexpr const char* kEglVendorDirsAsUnset = "/etc/glvnd/egl_vendor.d:/usr/share/glvnd/egl_vendor.d";

// WebKit's own switch: Skia paints into memory buffers, never into GL textures.
constexpr const char* kSkiaCpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

std::atomic<bool> gtk_gl_hidden{false};
std::atomic<bool> egl_hidden{false};

// Added while the process has one thread.
void hide(const char* name, const char* value, std::atomic<bool>& hidden) {
  g_setenv(name, value, TRUE);
  hidden = true;
}

// Threads exist by now, and may read the environment meanwhile: the variable this process added
// keeps its place and gets the value that means the same as none. Taking it out (unsetenv) would
// move the entries after it under their readers; a value written over one in place is not.
void restore(const char* name, const char* as_unset, std::atomic<bool>& hidden) {
  if (hidden.exchange(false)) g_setenv(name, as_unset, TRUE);
}

bool software_requested() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (value == nullptr) return false;
  const std::string_view text(value);
  return !text.empty() && text != "0" && text != "false";
}

}  // namespace

GpuFacts read_gpu_facts(const std::filesystem::path& dev, const std::filesystem::path& sys) {
  GpuFacts facts;
  facts.software_forced = software_requested();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dev, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("renderD")) continue;
    if (::access(entry.path().c_str(), R_OK | W_OK) != 0) continue;
    RenderNode node{name, {}};
    std::error_code link_error;
    const auto driver = std::filesystem::read_symlink(sys / name / "device" / "driver", link_error);
    if (!link_error) node.driver = driver.filename().string();
    facts.render_nodes.push_back(std::move(node));
  }
  std::sort(facts.render_nodes.begin(), facts.render_nodes.end(),
            [](const RenderNode& a, const RenderNode& b) { return a.name < b.name; });
  return facts;
}

bool hardware_rendering_available(const GpuFacts& facts) {
  if (facts.software_forced) return false;
  return std::any_of(facts.render_nodes.begin(), facts.render_nodes.end(), [](const RenderNode& node) {
    return std::find(kNoGpuDrivers.begin(), kNoGpuDrivers.end(), node.driver) == kNoGpuDrivers.end();
  });
}

bool hide_gl_while_starting() {
  bool hid = false;
  if (g_getenv(kGtkGl) == nullptr) {
    hide(kGtkGl, kGtkGlHidden, gtk_gl_hidden);
    hid = true;
  }
  if (g_getenv(kEglVendorFiles) == nullptr && g_getenv(kEglVendorDirs) == nullptr) {
    hide(kEglVendorDirs, kEglVendorsHidden, egl_hidden);
    hid = true;
  }
  return hid;
}

void restore_gtk_gl() { restore(kGtkGl, kGtkGlAsUnset, gtk_gl_hidden); }

void restore_egl() { restore(kEglVendorDirs, kEglVendorDirsAsUnset, egl_hidden); }

void paint_on_cpu() {
  if (g_getenv(kSkiaCpu) == nullptr) base::set_for_engine(kSkiaCpu, "1");
}

}  // namespace pommeray::platform
