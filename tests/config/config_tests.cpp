/*
 * Pins down what the desktop shell lets its page do: which framework commands it may call, which
 * address schemes it may open, and which sources its content security policy admits. The policy
 * tests build on each other: tile_origin reduces a map tile address to an origin or to nothing,
 * with_sources adds sources to one directive, and page_content_policy is checked for the combined
 * effect on the fixed policy. The last test follows that policy into the context the application
 * serves. It changes an environment variable of the process, so it must not run alongside other
 * threads that read the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/capability.h"
#include "config/content_policy.h"
#include "config/context.h"
#include "web/embed/assets.h"

namespace pommeray::config {
namespace {

TEST(Capability, DecidesEachKindOfFrameworkCommand) {
  struct Case {
    const char* command;
    Permission expected;
  };
  // Three outcomes, not two: a command is refused when it is listed as such and unknown when
  // neither list has it. The decision is made per command and not per plugin, so window grants
  // is_maximized but refuses set_title. Names are compared with their letter case, which makes
  // "plugin:app|Version" unknown although the lower-case one is granted.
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

// permission_for gives a single answer per command and would hide an entry that stands in both
// lists, so the lists themselves are compared.
TEST(Capability, NoCommandIsBothGrantedAndRefused) {
  std::set<std::string_view> granted;
  for (const auto& f : granted_facilities()) granted.insert(f.commands.begin(), f.commands.end());
  for (const auto& f : refused_facilities())
    for (auto command : f.commands) EXPECT_FALSE(granted.contains(command)) << command;
}

TEST(Capability, OpenerScopeIsWebMailAndTelephoneOnly) {
  for (const char* scheme : {"http", "https", "mailto", "tel"}) EXPECT_TRUE(opener_scheme_allowed(scheme)) << scheme;
  // The empty string stands for an address without a scheme and must be refused like a foreign
  // one.
  for (const char* scheme : {"file", "javascript", "data", "ftp", "blob", "app", ""})
    EXPECT_FALSE(opener_scheme_allowed(scheme)) << scheme;
}

TEST(Configuration, FixedValues) {
  // Guards against an unnoticed edit: adding or removing even one character changes the length,
  // and this number must then be changed deliberately.
  EXPECT_EQ(kContentSecurityPolicy.size(), 262u);
  EXPECT_EQ(kMainWindow.label, "main");
  EXPECT_FALSE(kMainWindow.visible);
  EXPECT_TRUE(is_development_identifier("com.pommeray.desktop.dev"));
  EXPECT_FALSE(is_development_identifier("com.pommeray.desktop"));
  // The bare word is not enough, so the check is not simply whether the text ends in "dev".
  EXPECT_FALSE(is_development_identifier("dev"));
}

TEST(Configuration, ParsesOnlyWholeSemanticVersions) {
  auto v = parse_version("1.16.0");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 16u);
  EXPECT_EQ(v.patch, 0u);
  // Each of these breaks one part of the rule: too few or too many numbers, an empty one, letters,
  // and a suffix that has begun but is empty.
  for (const char* bad : {"", "1.16", "1.16.0.1", "1..0", "a.b.c", "1.16.0-"})
    EXPECT_THROW(parse_version(bad), std::invalid_argument) << bad;
}


struct OriginCase {
  const char* name;
  const char* address;
  const char* origin;  // "" when the address must admit nothing
};

class TileOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(TileOrigin, IsTheSchemeHostAndPortOnly) { EXPECT_EQ(tile_origin(GetParam().address), GetParam().origin); }

// Placeholders are fine in the path but not in the host, since a policy source has to be a fixed
// origin. A semicolon in the host would end the directive and start another, and a blank would add
// a further source, so both yield nothing. A port must lie between 1 and 65535 and is kept in the
// origin. The host must be followed by a slash, which is why "no_path" gives an empty result, and
// the scheme must be http or https in lower case.
INSTANTIATE_TEST_SUITE_P(
    Table, TileOrigin,
    ::testing::Values(
        OriginCase{"openstreetmap", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", "https://tile.openstreetmap.org"},
        OriginCase{"loopback_with_port", "http://127.0.0.1:6231/tiles/{z}/{x}/{y}.png", "http://127.0.0.1:6231"},
        OriginCase{"highest_port", "https://tiles.example:65535/{z}/{x}/{y}.png", "https://tiles.example:65535"},
        OriginCase{"no_path", "https://tile.openstreetmap.org", ""},
        OriginCase{"subdomain_placeholder", "https://{s}.tile.example/{z}/{x}/{y}.png", ""},
        OriginCase{"wildcard", "https://*.tile.example/{z}/{x}/{y}.png", ""},
        OriginCase{"policy_injection", "https://tile.example;script-src *;/{z}.png", ""},
        OriginCase{"blank_injection", "https://tile.example 'unsafe-inline'/{z}.png", ""},
        OriginCase{"user_name", "https://user@tile.example/{z}.png", ""},
        OriginCase{"port_zero", "https://tile.example:0/{z}.png", ""},
        OriginCase{"port_too_large", "https://tile.example:65536/{z}.png", ""},
        OriginCase{"empty_port", "https://tile.example:/{z}.png", ""},
        OriginCase{"host_ends_in_dot", "https://tile.example./{z}.png", ""},
        OriginCase{"another_scheme", "ftp://tile.example/{z}.png", ""},
        OriginCase{"script_scheme", "javascript:alert(1)//x/", ""},
        OriginCase{"upper_case_scheme", "HTTPS://tile.example/{z}.png", ""},
        OriginCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<OriginCase>& param_info) { return std::string(param_info.param.name); });

// Splits at semicolons, strips leading blanks and skips empty pieces. Trailing blanks stay, so
// they would show up as a difference in the comparisons below.
std::vector<std::string> directives_of(std::string_view policy) {
  std::vector<std::string> out;
  for (std::size_t start = 0; start <= policy.size();) {
    // find returns npos after the last semicolon, and min turns that into the end of the text. For
    // "a; b" the pieces are 0 to 1 and 2 to 4; start then becomes 5, past the size of 4, and the
    // loop ends.
    auto end = std::min(policy.find(';', start), policy.size());
    auto directive = policy.substr(start, end - start);
    while (!directive.empty() && directive.front() == ' ') directive.remove_prefix(1);
    if (!directive.empty()) out.emplace_back(directive);
    start = end + 1;
  }
  return out;
}

TEST(PagePolicy, AdmitsTheTileOriginForImagesAndNothingElse) {
  const auto base = directives_of(kContentSecurityPolicy);
  for (std::string_view address : {kMapTilesAddress, std::string_view("http://127.0.0.1:6231/tiles/{z}/{x}/{y}.png")}) {
    const std::string origin(tile_origin(address));
    ASSERT_FALSE(origin.empty()) << address;
    const auto policy = directives_of(page_content_policy(address));
    // An equal count shows that no directive was added, and it keeps the index in the loop valid
    // for both vectors.
    ASSERT_EQ(policy.size(), base.size()) << address;
    for (std::size_t i = 0; i < base.size(); ++i) {
      // The blank belongs to the prefix, so a directive whose name merely begins with img-src
      // would not match.
      if (base[i].starts_with("img-src ")) {
        EXPECT_EQ(policy[i], base[i] + " " + origin) << address;
      } else {
        EXPECT_EQ(policy[i], base[i]) << address;
        // Not implied by the line above: it also fails if the fixed policy itself already named
        // the tile origin in another directive.
        EXPECT_EQ(policy[i].find(origin), std::string::npos) << policy[i];
      }
    }
  }
}

TEST(PagePolicy, AnAddressWithoutAUsableOriginAdmitsNothing) {
  for (const char* address : {"https://{s}.tile.example/{z}.png", "https://tile.example;script-src *;/x", ""})
    EXPECT_EQ(page_content_policy(address), kContentSecurityPolicy) << address;
}

TEST(PagePolicy, SourcesGoToTheirDirectiveOrToACopyOfDefaultSrc) {
  struct Case {
    const char* policy;
    const char* want;
  };
  // An existing directive gets the sources at its end. If it is missing, default-src is copied
  // under the new name first, because a bare img-src would replace the fallback and lose 'self'.
  // With neither present the policy stays as it is: images are not restricted then, and a new
  // directive would start to restrict them. Directive names match in any letter case and keep
  // their spelling, while stray blanks and empty directives vanish.
  const Case cases[] = {
      {"default-src 'self'; img-src 'self' data:", "default-src 'self'; img-src 'self' data: https://t.example"},
      {"default-src 'self'; script-src 'self'", "default-src 'self'; script-src 'self'; img-src 'self' https://t.example"},
      {"script-src 'self'", "script-src 'self'"},
      {" IMG-SRC 'self' ;; object-src 'none' ", "IMG-SRC 'self' https://t.example; object-src 'none'"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_sources(c.policy, "img-src", " https://t.example"), c.want) << c.policy;
}

TEST(PagePolicy, TheContextServesTheConfiguredTilesOrTheTestBuildsLoopbackOnes) {
  // The variable is cleared next, so that a value left in the developer's environment can't decide
  // the first comparison.
  const web::AssetTable assets;
  ::unsetenv("POMMERAY_TEST_MAP_TILES");
  EXPECT_EQ(context_thread_body(assets).content_security_policy, page_content_policy(kMapTilesAddress));
#ifdef POMMERAY_TEST_HOOKS
  ::setenv("POMMERAY_TEST_MAP_TILES", "http://127.0.0.1:6231/tiles/{z}/{x}/{y}.png", 1);
  // The address is read while the context is built, so the variable has to be set before this call
  // and can be removed right after it.
  const auto policy = context_thread_body(assets).content_security_policy;
  ::unsetenv("POMMERAY_TEST_MAP_TILES");
  // The semicolon at the end of the searched text shows that the loopback origin is the last
  // source of img-src. The line after it shows that this origin replaces the configured one
  // instead of joining it.
  EXPECT_NE(policy.find("img-src 'self' data: blob: http://127.0.0.1:6231;"), std::string::npos) << policy;
  EXPECT_EQ(policy.find(std::string(tile_origin(kMapTilesAddress))), std::string::npos) << policy;
#endif
}

}  // namespace
}  // namespace pommeray::config
