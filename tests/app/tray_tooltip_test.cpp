/*
 * Checks the tooltip text from plain values, without a tray or a fixture. The first table fixes
 * the order of precedence: locked, failed files, files waiting or being sent, the last check's
 * message, and the fallback when there is none. The clipping tests then hold the whole text,
 * prefix included, to 120 characters.
 */
#include "app/tray_tooltip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pommeray::app {
namespace {

using scan::QueueCounts;

struct TooltipCase {
  const char* name;
  bool locked;
  // Landed files never show in the text. Waiting and sending are added, so {1, 1, 0, 0} gives
  // "sending 2 scanned files…".
  QueueCounts counts;  // waiting, sending, landed, failed
  // No value means no check has reported yet and gives "checking shortly". An empty string is a
  // message and leaves just the prefix.
  std::optional<std::string> last_message;
  std::string expected;
};

class Tooltip : public ::testing::TestWithParam<TooltipCase> {};

TEST_P(Tooltip, SaysTheFirstThatApplies) {
  const auto& c = GetParam();
  EXPECT_EQ(tray_tooltip(c.locked, c.counts, c.last_message), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Tooltip,
    ::testing::Values(
        TooltipCase{"locked_wins_over_failed", true, {0, 0, 0, 3}, "2 new alerts", "Vantrelle — locked. Click to open it and enter the PIN."},
        TooltipCase{"one_failed_wins_over_waiting", false, {4, 0, 0, 1}, std::nullopt, "Vantrelle — 1 scanned file could not be sent."},
        TooltipCase{"several_failed", false, {0, 0, 2, 5}, std::nullopt, "Vantrelle — 5 scanned files could not be sent."},
        TooltipCase{"waiting_and_sending_add_up", false, {1, 1, 0, 0}, "ok", "Vantrelle — sending 2 scanned files…"},
        TooltipCase{"one_sending", false, {0, 1, 7, 0}, std::nullopt, "Vantrelle — sending 1 scanned file…"},
        TooltipCase{"landed_only_shows_the_check", false, {0, 0, 9, 0}, "No alerts right now.", "Vantrelle — No alerts right now."},
        TooltipCase{"an_empty_check_message_still_counts", false, {}, "", "Vantrelle — "},
        TooltipCase{"nothing_yet", false, {}, std::nullopt, "Vantrelle — checking shortly"}),
    [](const auto& info) { return std::string(info.param.name); });

// "Vantrelle — " is 12 characters (14 bytes).
constexpr std::size_t kPrefix = 12;

TEST(TooltipClipping, CountsCharactersNotBytes) {
  struct Case {
    const char* name;
    std::string message;
    std::string expected;
  };
  // With the prefix, a108 makes 12 + 108 = 120 and stays whole. a107 with two more characters
  // makes 121, so both give way to one "…", which brings the text back to 120.
  const std::string a107(107, 'a');
  const std::string a108(108, 'a');
  const Case cases[] = {
      {"120 characters stay", a108, "Vantrelle — " + a108},
      {"150 characters end after 119 with an ellipsis", std::string(150 - kPrefix, 'x'),
       "Vantrelle — " + std::string(119 - kPrefix, 'x') + "…"},
      // 108 two-byte characters: 120 characters in 230 bytes, well over 120 bytes.
      {"multi-byte characters count once", [] {
         std::string s;
         for (int i = 0; i < 108; ++i) s += "é";
         return s;
       }(),
       [] {
         std::string s = "Vantrelle — ";
         for (int i = 0; i < 108; ++i) s += "é";
         return s;
       }()},
      // 109 characters of message: 121 in all; the cut falls between whole characters.
      {"the cut keeps whole characters", a107 + "—€", "Vantrelle — " + a107 + "…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tray_tooltip(false, {}, c.message), c.expected) << c.name;
  }
}

// The ellipsis counts towards the limit: at 3, "abcd" keeps two characters plus "…". Each truck is
// four bytes but one character, so a cut by bytes would split it.
TEST(TooltipClipping, ClipsAnyText) {
  EXPECT_EQ(clip_characters("abc", 3), "abc");
  EXPECT_EQ(clip_characters("abcd", 3), "ab…");
  EXPECT_EQ(clip_characters("", 3), "");
  EXPECT_EQ(clip_characters("🚚🚚🚚🚚", 3), "🚚🚚…");
}

}  // namespace
}  // namespace pommeray::app
