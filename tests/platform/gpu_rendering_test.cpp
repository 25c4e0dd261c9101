#include "platform/gpu_rendering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

using testing_support::fresh_folder;
using testing_support::write_text;

struct Case {
  const char* name;
  GpuFacts facts;
  bool want;
};

class HardwareRendering : public ::testing::TestWithParam<Case> {};

TEST_P(HardwareRendering, NeedsARenderNodeWithAGpuDriver) {
  EXPECT_EQ(hardware_rendering_available(GetParam().facts), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HardwareRendering,
    ::testing::Values(Case{"no_render_node", {{}, false}, false},
                      Case{"intel", {{{"renderD128", "i915"}}, false}, true},
                      Case{"virtual_gem_only", {{{"renderD128", "vgem"}}, false}, false},
                      Case{"virtual_gem_and_amd", {{{"renderD128", "vgem"}, {"renderD129", "amdgpu"}}, false}, true},
                      Case{"driver_unknown", {{{"renderD128", ""}}, false}, true},
                      Case{"software_asked_for", {{{"renderD128", "i915"}}, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GpuFacts, ReadsRenderNodesAndTheirDrivers) {
  const auto root = fresh_folder("drm");
  const auto dev = root / "dev";
  const auto sys = root / "sys";
  std::filesystem::create_directories(dev);
  for (const char* node : {"renderD129", "renderD128", "card0"}) write_text(dev / node, "");
  std::filesystem::create_directories(sys / "renderD128" / "device");
  std::filesystem::create_symlink("../../../bus/pci/drivers/i915", sys / "renderD128" / "device" / "driver");

  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
  const GpuFacts facts = read_gpu_facts(dev, sys);
  ASSERT_EQ(facts.render_nodes.size(), 2u);
  EXPECT_EQ(facts.render_nodes[0].name, "renderD128");
  EXPECT_EQ(facts.render_nodes[0].driver, "i915");
  EXPECT_EQ(facts.render_nodes[1].name, "renderD129");
  EXPECT_EQ(facts.render_nodes[1].driver, "");
  EXPECT_FALSE(facts.software_forced);

  EXPECT_TRUE(read_gpu_facts(root / "missing", sys).render_nodes.empty());

  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_TRUE(read_gpu_facts(dev, sys).software_forced);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
  EXPECT_FALSE(read_gpu_facts(dev, sys).software_forced);
  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "(unset)";
}

TEST(HidingGl, HidesBothUntilEachIsRestoredAndLeavesTheUsersOwn) {
  ::unsetenv("GDK_GL");
  ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  ASSERT_TRUE(hide_gl_while_starting());
  EXPECT_EQ(env("GDK_GL"), "disable");
  EXPECT_NE(env("__EGL_VENDOR_LIBRARY_FILENAMES"), "(unset)");

  restore_gtk_gl();
  EXPECT_EQ(env("GDK_GL"), "(unset)");
  EXPECT_NE(env("__EGL_VENDOR_LIBRARY_FILENAMES"), "(unset)");
  restore_egl();
  EXPECT_EQ(env("__EGL_VENDOR_LIBRARY_FILENAMES"), "(unset)");

  // What the user set stays, through the hiding and the restoring.
  ::setenv("GDK_GL", "gles", 1);
  ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/etc/mine.json", 1);
  EXPECT_FALSE(hide_gl_while_starting());
  restore_gtk_gl();
  restore_egl();
  EXPECT_EQ(env("GDK_GL"), "gles");
  EXPECT_EQ(env("__EGL_VENDOR_LIBRARY_FILENAMES"), "/etc/mine.json");
  ::unsetenv("GDK_GL");
  ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
}

}  // namespace
}  // namespace pommeray::platform
