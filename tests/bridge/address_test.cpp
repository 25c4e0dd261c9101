// Addresses as the bridge compares them.
#include "bridge/address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pommeray::bridge {
namespace {

WebAddress address(std::string text, std::string scheme, std::string host, std::optional<int> port = std::nullopt,
                   bool user = false, bool password = false) {
  return WebAddress{std::move(text), std::move(scheme), std::move(host), port, user, password};
}

struct ParseCase {
  const char* name;
  std::string text;
  std::optional<WebAddress> want;
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
class ParseWebAddress : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWebAddress, Normalises) { EXPECT_EQ(parse_web_address(GetParam().text), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(
    Table, ParseWebAddress,
    ::testing::Values(
        ParseCase{"plain", "https://app.quarro.com/acme", address("https://app.quarro.com/acme", "https", "app.quarro.com")},
        ParseCase{"case_and_default_port", "HTTPS://App.Quarro.COM:443",
                  address("https://app.quarro.com/", "https", "app.quarro.com")},
        ParseCase{"other_port", "https://app.quarro.com:8443/a?b#c",
                  address("https://app.quarro.com:8443/a?b#c", "https", "app.quarro.com", 8443)},
        ParseCase{"http_default_port", "http://h:80/", address("http://h/", "http", "h")},
        ParseCase{"user_and_password", "https://u:p@h/",
                  address("https://u:p@h/", "https", "h", std::nullopt, true, true)},
        ParseCase{"empty_user_part_dropped", "https://@h/", address("https://h/", "https", "h")},
        ParseCase{"relative", "/acme", std::nullopt}, ParseCase{"words", "acme loads", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct ResolveCase {
  const char* name;
  std::string relative;
  std::string want;
};
void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.name; }
class ResolveWebAddress : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveWebAddress, FollowsTheStandardRules) {
  const auto base = parse_web_address("https://app.quarro.com/");
  ASSERT_TRUE(base);
  const auto resolved = resolve_web_address(*base, GetParam().relative);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->text, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, ResolveWebAddress,
                         ::testing::Values(ResolveCase{"slug", "acme", "https://app.quarro.com/acme"},
                                           ResolveCase{"space", "acme corp", "https://app.quarro.com/acme%20corp"},
                                           ResolveCase{"dots", "acme/../../x", "https://app.quarro.com/x"},
                                           ResolveCase{"other_host", "//evil.example/x", "https://evil.example/x"},
                                           ResolveCase{"absolute", "http://h/", "http://h/"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::bridge
