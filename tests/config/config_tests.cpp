#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/app_config.h"
#include "config/capability.h"
#include "config/context.h"

namespace pommeray::config {
namespace {

TEST(Capability, DecidesEachKindOfFrameworkCommand) {
  struct Case {
    const char* command;
    Permission expected;
  };
  const Case cases[] = {
      {"plugin:app|version", Permission::granted},
      {"plugin:event|emit", Permission::granted},
      {"plugin:opener|open_url", Permission::granted},
      {"plugin:window|is_maximized", Permission::granted},
      {"plugin:window|toggle_maximize", Permission::granted},
      {"plugin:opener|open_path", Permission::refused},
      {"plugin:dialog|open", Permission::refused},
      {"plugin:notification|notify", Permission::refused},
      {"plugin:autostart|enable", Permission::refused},
      {"plugin:window-state|save_window_state", Permission::refused},
      {"plugin:window|set_title", Permission::refused},
      {"plugin:window|create", Permission::refused},
      {"plugin:webview|create_webview_window", Permission::refused},
      {"plugin:shell|execute", Permission::unknown},
      {"plugin:app|Version", Permission::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(permission_for(c.command), c.expected) << c.command;
}

TEST(Capability, NoCommandIsBothGrantedAndRefused) {
  std::set<std::string_view> granted;
  for (const auto& f : granted_facilities()) granted.insert(f.commands.begin(), f.commands.end());
  for (const auto& f : refused_facilities())
    for (auto command : f.commands) EXPECT_FALSE(granted.contains(command)) << command;
}

TEST(Capability, OpenerScopeIsWebMailAndTelephoneOnly) {
  for (const char* scheme : {"http", "https", "mailto", "tel"}) EXPECT_TRUE(opener_scheme_allowed(scheme)) << scheme;
  for (const char* scheme : {"file", "javascript", "data", "ftp", "blob", "app", ""})
    EXPECT_FALSE(opener_scheme_allowed(scheme)) << scheme;
}

TEST(Configuration, FixedValues) {
  EXPECT_EQ(kContentSecurityPolicy.size(), 262u);
  EXPECT_EQ(kMainWindow.label, "main");
  EXPECT_FALSE(kMainWindow.visible);
  EXPECT_TRUE(is_development_identifier("com.pommeray.desktop.dev"));
  EXPECT_FALSE(is_development_identifier("com.pommeray.desktop"));
  EXPECT_FALSE(is_development_identifier("dev"));
}

TEST(Configuration, ParsesOnlyWholeSemanticVersions) {
  auto v = parse_version("1.16.0");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 16u);
  EXPECT_EQ(v.patch, 0u);
  for (const char* bad : {"", "1.16", "1.16.0.1", "1..0", "a.b.c", "1.16.0-"})
    EXPECT_THROW(parse_version(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace pommeray::config
