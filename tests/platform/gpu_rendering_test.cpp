#include "platform/gpu_rendering.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/engine_environment.h"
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

// Where the variable sits in the environment's list, and how long the list is.
std::pair<int, int> place_of(const std::string& name) {
  int place = -1, count = 0;
  for (; environ[count] != nullptr; ++count) {
    if (std::string_view(environ[count]).starts_with(name + "=")) place = count;
  }
  return {place, count};
}

constexpr const char* kEglFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";
constexpr const char* kEglDirs = "__EGL_VENDOR_LIBRARY_DIRS";

void clear_gl_variables() {
  for (const char* name : {"GDK_GL", kEglFiles, kEglDirs}) ::unsetenv(name);
}

TEST(HidingGl, HidesBothUntilEachIsRestoredInPlaceToWhatMeansNone) {
  clear_gl_variables();
  ASSERT_TRUE(hide_gl_while_starting());
  EXPECT_EQ(env("GDK_GL"), "disable");
  EXPECT_EQ(env(kEglFiles), "(unset)");
  const std::string hidden_dirs = env(kEglDirs);
  EXPECT_NE(hidden_dirs, "(unset)");
  const auto gtk_place = place_of("GDK_GL");
  const auto egl_place = place_of(kEglDirs);

  // Threads read the environment by now: nothing is taken out of it, nothing moves.
  restore_gtk_gl();
  EXPECT_EQ(place_of("GDK_GL"), gtk_place);
  EXPECT_EQ(env("GDK_GL"), "") << "GTK reads an empty GDK_GL as none";
  EXPECT_EQ(env(kEglDirs), hidden_dirs);
  restore_egl();
  EXPECT_EQ(place_of(kEglDirs), egl_place);
  EXPECT_EQ(env(kEglDirs), "/etc/glvnd/egl_vendor.d:/usr/share/glvnd/egl_vendor.d") << "libglvnd's own default";
  clear_gl_variables();
}

TEST(HidingGl, LeavesWhatTheUserSetAlone) {
  struct Case {
    const char* name;
    const char* value;
  };
  for (const Case& c : {Case{"GDK_GL", "gles"}, Case{kEglFiles, "/etc/mine.json"}, Case{kEglDirs, "/etc/mine.d"}}) {
    SCOPED_TRACE(c.name);
    clear_gl_variables();
    ::setenv(c.name, c.value, 1);
    (void)hide_gl_while_starting();
    restore_gtk_gl();
    restore_egl();
    EXPECT_EQ(env(c.name), c.value);
  }
  clear_gl_variables();
  ::setenv("GDK_GL", "gles", 1);
  ::setenv(kEglFiles, "/etc/mine.json", 1);
  EXPECT_FALSE(hide_gl_while_starting()) << "it hid nothing";
  clear_gl_variables();
}

TEST(PaintingOnCpu, IsSetForTheEngineAndTheUsersOwnValueStands) {
  constexpr const char* kSkiaCpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  ::unsetenv(kSkiaCpu);
  paint_on_cpu();
  EXPECT_EQ(env(kSkiaCpu), "1");
  const auto changed = base::variables_changed_for_engine();
  const auto skia = std::find_if(changed.begin(), changed.end(), [&](const auto& v) { return v.name == kSkiaCpu; });
  ASSERT_NE(skia, changed.end());
  EXPECT_EQ(skia->value, std::nullopt) << "the user's programs get it unset, as the user had it";

  // A user who asked for GPU painting keeps it.
  ::setenv(kSkiaCpu, "0", 1);
  base::leave_to_user(kSkiaCpu);
  paint_on_cpu();
  EXPECT_EQ(env(kSkiaCpu), "0");
  ::unsetenv(kSkiaCpu);
  base::leave_to_user(kSkiaCpu);
}

}  // namespace
}  // namespace pommeray::platform
