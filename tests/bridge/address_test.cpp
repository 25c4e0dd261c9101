// Addresses as the bridge compares them.
#include "bridge/address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pommeray::bridge {
namespace {

// Builds an expected result. `text` is the whole address after normalising, and `port` is left out
// when it is the scheme's default. The two flags tell only that a user name or password is
// present; the values themselves stay in `text`.
WebAddress address(std::string text, std::string scheme, std::string host, std::optional<int> port = std::nullopt,
                   bool user = false, bool password = false) {
  return WebAddress{std::move(text), std::move(scheme), std::move(host), port, user, password};
}

struct ParseCase {
  const char* name;
  std::string text;
  // None when the text is not an absolute address.
  std::optional<WebAddress> want;
};
// Keeps failure messages to the case's name.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
class ParseWebAddress : public ::testing::TestWithParam<ParseCase> {};

// Compares all the parts at once, so a case also fails if only a flag or the port differs.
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
  // The base has only the root path, so a plain relative name lands directly under it.
  const auto base = parse_web_address("https://app.quarro.com/");
  ASSERT_TRUE(base);
  const auto resolved = resolve_web_address(*base, GetParam().relative);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->text, GetParam().want);
}

// In `acme/../../x` the first `..` removes `acme` and the second finds nothing left to remove,
// which gives `/x`. A relative text can also leave the base's host: `//evil.example/x` keeps only
// the scheme, and a full address replaces everything. Callers that need the same host must compare
// it after resolving.
INSTANTIATE_TEST_SUITE_P(Table, ResolveWebAddress,
                         ::testing::Values(ResolveCase{"slug", "acme", "https://app.quarro.com/acme"},
                                           ResolveCase{"space", "acme corp", "https://app.quarro.com/acme%20corp"},
                                           ResolveCase{"dots", "acme/../../x", "https://app.quarro.com/x"},
                                           ResolveCase{"other_host", "//evil.example/x", "https://evil.example/x"},
                                           ResolveCase{"absolute", "http://h/", "http://h/"}),
                         [](const auto& info) { return info.param.name; });

struct HostCase {
  const char* name;
  std::string host;  // as parse_web_address gives it: lower case, IPv6 without brackets
  // Local covers this computer and the networks around it, public any other numeric address. A
  // host that is neither a name nor a valid address is unreadable.
  HostKind want;
};
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }
class HostKinds : public ::testing::TestWithParam<HostCase> {};

// The host is classified from its text alone, and bracketed IPv6 is accepted as well.
TEST_P(HostKinds, AreReadAsBrowsersReadThem) { EXPECT_EQ(host_kind(GetParam().host), GetParam().want) << GetParam().host; }

// Short names that keep the table below readable.
constexpr HostKind kName = HostKind::name, kPublic = HostKind::public_address, kLocal = HostKind::local_address,
                   kUnreadable = HostKind::unreadable;

INSTANTIATE_TEST_SUITE_P(
    Table, HostKinds,
    ::testing::Values(
        // This computer, however it is written.
        HostCase{"loopback", "127.0.0.1", kLocal}, HostCase{"loopback_short", "127.1", kLocal},
        HostCase{"loopback_hex", "0x7f000001", kLocal}, HostCase{"loopback_decimal", "2130706433", kLocal},
        HostCase{"loopback_octal", "0177.0.0.1", kLocal}, HostCase{"loopback_octal_whole", "017700000001", kLocal},
        HostCase{"loopback_hex_label", "0x7f.1", kLocal}, HostCase{"loopback_final_dot", "127.0.0.1.", kLocal},
        HostCase{"loopback_top", "127.255.255.254", kLocal}, HostCase{"unspecified", "0.0.0.0", kLocal},
        HostCase{"unspecified_short", "0", kLocal}, HostCase{"this_network", "0.1.2.3", kLocal},
        // The local network.
        HostCase{"private_10", "10.1.2.3", kLocal}, HostCase{"private_10_short", "10.1", kLocal},
        HostCase{"private_172_16", "172.16.0.1", kLocal}, HostCase{"private_172_31", "172.31.255.255", kLocal},
        HostCase{"private_192_168", "192.168.1.1", kLocal}, HostCase{"private_192_168_decimal", "3232235777", kLocal},
        HostCase{"link_local", "169.254.169.254", kLocal},
        // IPv6.
        HostCase{"v6_loopback", "::1", kLocal}, HostCase{"v6_loopback_long", "0:0:0:0:0:0:0:1", kLocal},
        HostCase{"v6_unspecified", "::", kLocal}, HostCase{"v6_bracketed", "[::1]", kLocal},
        HostCase{"v6_mapped_loopback", "::ffff:127.0.0.1", kLocal}, HostCase{"v6_mapped_hex", "::ffff:7f00:1", kLocal},
        HostCase{"v6_mapped_private", "::ffff:192.168.0.1", kLocal}, HostCase{"v6_link_local", "fe80::1", kLocal},
        HostCase{"v6_unique_local", "fd12:3456::1", kLocal}, HostCase{"v6_unique_local_fc", "fc00::1", kLocal},
        HostCase{"v6_site_local", "fec0::1", kLocal},
        // Elsewhere.
        HostCase{"public", "8.8.8.8", kPublic}, HostCase{"below_172_16", "172.15.255.255", kPublic},
        HostCase{"above_172_31", "172.32.0.1", kPublic}, HostCase{"beside_192_168", "192.169.0.1", kPublic},
        HostCase{"public_short", "1.1", kPublic}, HostCase{"v6_public", "2001:4860:4860::8888", kPublic},
        HostCase{"v6_mapped_public", "::ffff:8.8.8.8", kPublic}, HostCase{"v6_two", "::2", kPublic},
        // Names, never looked up.
        HostCase{"name", "app.quarro.com", kName}, HostCase{"name_over_loopback", "127.0.0.1.nip.io", kName},
        HostCase{"hex_then_name", "0x7f000001.example", kName}, HostCase{"digits_and_letters", "1a", kName},
        // What no browser takes.
        HostCase{"label_too_big", "256.0.0.1", kUnreadable}, HostCase{"five_labels", "1.2.3.4.5", kUnreadable},
        HostCase{"last_label_too_big", "127.0.0.256", kUnreadable}, HostCase{"beyond_32_bits", "0x100000000", kUnreadable},
        HostCase{"octal_with_8", "08.0.0.1", kUnreadable}, HostCase{"empty_label", "1..1", kUnreadable},
        HostCase{"v6_garbage", "::g", kUnreadable}, HostCase{"empty", "", kUnreadable}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::bridge
