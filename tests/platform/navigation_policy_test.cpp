/*
 * Runs tables of addresses through the functions that decide where a navigation may go, which
 * subframe documents are left to the engine, what an address's scheme is and how an address is
 * written to the log. A test is one table and one loop, so a new rule is covered by adding a row.
 * The checks are EXPECT, not ASSERT, so the loop carries on after a wrong row and one run reports
 * the other mismatches as well. The rows share no state and their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/navigation_policy.h"
#include "platform/webview_internal.h"

namespace pommeray::platform {
namespace {

TEST(NavigationPolicy, TheMainFrameStaysOnTheAppsOwnOrigin) {
  using enum MainFrameNavigation;
  struct Case {
    const char* name;
    const char* address;
    MainFrameNavigation outcome;
    // Rows that leave this out describe a navigation that did not come from a link. It changes the
    // answer for data: addresses, which are refused on their own but become a download by link;
    // javascript: is refused either way.
    bool by_link = false;
  };
  // The slash after the host decides much here: the bare origin is refused while the root with its
  // slash proceeds. A comparison without that slash would also accept the longer host that begins
  // with the same 15 characters.
  const Case cases[] = {
      {"an app page", "app://localhost/apply/-/", proceed},
      {"the app's root", "app://localhost/", proceed},
      {"an app page with a query", "app://localhost/reset/?code=abc#top", proceed},
      {"the app's origin without a path", "app://localhost", refuse},
      {"another host on the app scheme", "app://elsewhere/", refuse},
      {"a host that starts like ours", "app://localhost.evil.example/", refuse},
      {"the app scheme with a port", "app://localhost:8080/", refuse},
      {"the app scheme with a user", "app://user@localhost/", refuse},
      {"http", "http://127.0.0.1:6231/login", open_outside},
      {"https", "https://vantrelle.com/sign-in?next=/", open_outside},
      {"https in capitals", "HTTPS://example.com/", open_outside},
      {"http without a host", "http:/no-host", refuse},
      {"mailto", "mailto:office@example.com", refuse},
      {"tel", "tel:+15550100", refuse},
      {"file", "file:///etc/passwd", refuse},
      {"about:blank", "about:blank", refuse},
      {"data", "data:text/html,<p>look-alike</p>", refuse},
      {"a link to data, saved", "data:text/html,<p>look-alike</p>", download, true},
      {"a link to data in capitals", "DATA:text/plain,x", download, true},
      {"a link to an app page", "app://localhost/units/", proceed, true},
      {"a link to https", "https://example.com/", open_outside, true},
      {"a link to javascript", "javascript:alert(1)", refuse, true},
      {"javascript", "javascript:alert(1)", refuse},
      {"blob of another origin", "blob:https://example.com/1", refuse},
      {"an address that does not parse", "http://exa mple.com/", refuse},
      {"not an address", "::", refuse},
      {"nothing", "", refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(main_frame_navigation(c.address, c.by_link), c.outcome) << c.name << ": " << c.address;
  }
}

// False means only that the address is not exempt from the policy, not that the frame is refused.
TEST(NavigationPolicy, OnlyFrameDocumentsThatBringNothingFromOutsideAreLeftToWebKit) {
  struct Case {
    const char* address;
    bool left;
  };
  // Under about: only the blank and srcdoc documents count, with or without a fragment, so
  // about:config is not let by on its scheme alone. A blob is judged by the origin written inside
  // it.
  const Case cases[] = {
      {"about:blank", true},
      {"about:blank#x", true},
      {"about:srcdoc", true},
      {"blob:app://localhost/5c1e3f0a-2b7d-4a39-9c55-0d4f6b1e2a77", true},
      {"about:config", false},
      {"blob:https://example.com/5c1e3f0a", false},
      {"blob:app://localhost.evil.example/1", false},
      {"app://localhost/", false},  // the policy itself lets our pages through
      {"https://example.com/", false},
      {"data:text/html,x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(left_to_subframes(c.address), c.left) << c.address;
}

TEST(NavigationPolicy, ReadsTheSchemeAsUrlParsersDo) {
  struct Case {
    const char* address;
    const char* scheme;
  };
  // The result is in lower case and has no colon. Leading blanks, tabs and newlines are skipped,
  // and digits, plus, dot and hyphen may follow the first letter but not start the scheme. With no
  // valid scheme the result is empty.
  const Case cases[] = {
      {"HTTPS://example.com/", "https"},     {" \t\njavascript:alert(1)", "javascript"},
      {"web+app.x-1:thing", "web+app.x-1"}, {"1http://example.com/", ""},
      {"//example.com/", ""},                {"no colon at all", ""},
      {"about:blank", "about"},              {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(address_scheme(c.address), c.scheme) << c.address;
}

TEST(NavigationPolicy, AnAddressIsLoggedWithoutWhatMayCarryASecret) {
  struct Case {
    const char* name;
    const char* address;
    const char* logged;
  };
  // Where there is a host, the user part, query and fragment go while the port and path stay as
  // typed, even a broken escape such as %zz. The data:, javascript: and mailto: rows keep just the
  // scheme and its colon.
  const Case cases[] = {
      {"an app page", "app://localhost/apply/-/", "app://localhost/apply/-/"},
      {"a query and a fragment", "app://localhost/reset/?code=secret#t", "app://localhost/reset/"},
      {"a user and a port", "http://user:pw@127.0.0.1:6231/x?token=secret", "http://127.0.0.1:6231/x"},
      {"a path kept encoded", "app://localhost/no/%0Asuch/%zz", "app://localhost/no/%0Asuch/%zz"},
      {"about:blank", "about:blank", "about:blank"},
      {"data: shows its scheme only", "data:text/html,<p>secret</p>", "data:"},
      {"javascript: too", "javascript:fetch('/?t=secret')", "javascript:"},
      {"mailto: too", "mailto:someone@example.com", "mailto:"},
      {"an address that does not parse", "::", "(an address that does not parse)"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(internal::address_for_log(c.address), c.logged) << c.name;
}

}  // namespace
}  // namespace pommeray::platform
