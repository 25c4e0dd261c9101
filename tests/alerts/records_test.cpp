// The alerts answer as the server may write it, the key and the text of an alert, and how a
// result is kept.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "alerts/alert.h"
#include "alerts/alerts_response.h"
#include "alerts/results.h"
#include "alerts/state.h"
#include "base/fakes/fake_clock.h"

namespace pommeray::alerts {

// Checks four steps in the life of an alert: decoding the response body, forming its key and shown
// text, building a CheckResult from counts, and storing that result in AlertsState together with
// the unseen badge. Three of them are driven by tables whose rows hold the input and the exact
// value wanted, compared as whole objects. The decoding and text tables share kFull, so the same
// alert is followed from JSON to key. This printer gives gtest readable failures for Alert; it
// stands outside the unnamed namespace, beside the type, where argument-dependent lookup finds it.
void PrintTo(const Alert& a, std::ostream* out) {
  *out << "{" << a.unitId << ", " << a.unitNumber << ", " << a.driverUserId << ", " << a.type << ", "
       << a.documentType.value_or("<none>") << ", " << a.message << ", " << a.dueDate.value_or("<none>") << "}";
}

namespace {

// Sets just the type, so as a wanted value it also demands that the other strings are empty and
// both optional fields hold nothing.
Alert typed(std::string type) {
  Alert alert;
  alert.type = std::move(type);
  return alert;
}

// Fields go by position, in the same order as the seven elements of the array form of an alert.
const Alert kFull{"u-1", "12", "d-7", "expired_document", "medical_card", "The card ran out.", "2026-01-31"};

// ---- decoding

struct DecodeCase {
  const char* name;
  std::string body;
  // An empty vector is a different outcome: "[]" is a readable answer with no alerts, while an
  // empty body gives none.
  std::optional<std::vector<Alert>> want;  // none: unreadable
};
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeAlerts : public ::testing::TestWithParam<DecodeCase> {};

// Compares the whole optional, so a partly decoded list fails: with {"type":"a"} followed by an
// alert without a type, the first one must not be returned.
TEST_P(DecodeAlerts, ReadsTheWholeAnswerOrNothing) {
  EXPECT_EQ(decode_alerts_response(GetParam().body), GetParam().want);
}

// The object form of kFull; the two must be changed together, since the wrapped and bare list
// cases expect one to decode into the other.
const std::string kFullObject =
    R"({"unitId":"u-1","unitNumber":"12","driverUserId":"d-7","type":"expired_document",)"
    R"("documentType":"medical_card","message":"The card ran out.","dueDate":"2026-01-31"})";

// A repeated key is refused where the decoder reads it (items, type, unitId) but accepted where it
// is ignored, even inside the value of an unknown key. Null is accepted for documentType and
// dueDate, not for message. The array form needs at least the four elements up to type and takes
// at most seven; those left off count as missing. The last case is well-formed JSON, with 70
// arrays inside an object inside the list, so it is the depth that makes it unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeAlerts,
    ::testing::Values(
        DecodeCase{"bare_empty_list", "[]", std::vector<Alert>{}},
        DecodeCase{"wrapped_empty_list", R"({"items":[]})", std::vector<Alert>{}},
        DecodeCase{"wrapped_other_keys_ignored", R"({"total":2,"items":[)" + kFullObject + R"(],"next":null})",
                   std::vector<Alert>{kFull}},
        DecodeCase{"bare_list_in_order", "[" + kFullObject + R"(,{"type":"b"}])", std::vector<Alert>{kFull, typed("b")}},
        DecodeCase{"white_space_around", " \t\r\n[]\r\n\t ", std::vector<Alert>{}},
        DecodeCase{"text_after_the_value", "[] x", std::nullopt},
        DecodeCase{"two_values", "[][]", std::nullopt},
        DecodeCase{"byte_order_mark", "\xEF\xBB\xBF[]", std::nullopt},
        DecodeCase{"empty_body", "", std::nullopt},
        DecodeCase{"object_without_items", R"({"list":[]})", std::nullopt},
        DecodeCase{"items_null", R"({"items":null})", std::nullopt},
        DecodeCase{"items_an_object", R"({"items":{"type":"a"}})", std::nullopt},
        DecodeCase{"items_twice", R"({"items":[],"items":[]})", std::nullopt},
        DecodeCase{"other_key_twice_ignored", R"({"x":1,"x":2,"items":[]})", std::vector<Alert>{}},
        DecodeCase{"a_string", R"("x")", std::nullopt},
        DecodeCase{"missing_fields_are_empty", R"([{"type":"a"}])", std::vector<Alert>{typed("a")}},
        DecodeCase{"without_type", R"([{"unitId":"u","message":"m"}])", std::nullopt},
        DecodeCase{"keys_are_case_sensitive", R"([{"Type":"a"}])", std::nullopt},
        DecodeCase{"unit_number_a_number", R"([{"type":"a","unitNumber":12}])", std::nullopt},
        DecodeCase{"message_null", R"([{"type":"a","message":null}])", std::nullopt},
        DecodeCase{"type_a_bool", R"([{"type":true}])", std::nullopt},
        DecodeCase{"optional_fields_null", R"([{"type":"a","documentType":null,"dueDate":null}])",
                   std::vector<Alert>{typed("a")}},
        DecodeCase{"due_date_a_number", R"([{"type":"a","dueDate":5}])", std::nullopt},
        DecodeCase{"field_twice", R"([{"type":"a","unitId":"1","unitId":"2"}])", std::nullopt},
        DecodeCase{"field_twice_in_wrapped", R"({"items":[{"type":"a","type":"b"}]})", std::nullopt},
        DecodeCase{"unknown_keys_ignored_whatever_they_hold",
                   R"([{"type":"a","extra":{"type":1,"type":2},"extra":[null],"unitid":7}])",
                   std::vector<Alert>{typed("a")}},
        DecodeCase{"array_of_four", R"([["u-1","12","d-7","expired_document"]])",
                   std::vector<Alert>{{"u-1", "12", "d-7", "expired_document", std::nullopt, "", std::nullopt}}},
        DecodeCase{"array_of_seven",
                   R"([["u-1","12","d-7","expired_document","medical_card","The card ran out.","2026-01-31"]])",
                   std::vector<Alert>{kFull}},
        DecodeCase{"array_with_null_document_type", R"([["u","","d","t",null,"m"]])",
                   std::vector<Alert>{{"u", "", "d", "t", std::nullopt, "m", std::nullopt}}},
        DecodeCase{"array_of_three", R"([["u","","d"]])", std::nullopt},
        DecodeCase{"array_of_eight", R"([["u","","d","t",null,"m",null,"x"]])", std::nullopt},
        DecodeCase{"array_with_a_number", R"([["u",12,"d","t"]])", std::nullopt},
        DecodeCase{"null_in_the_list", R"([null])", std::nullopt},
        DecodeCase{"one_invalid_spoils_all", R"({"items":[{"type":"a"},{"unitId":"u"}]})", std::nullopt},
        DecodeCase{"nested_too_deep", R"([{"type":"a","extra":)" + std::string(70, '[') + std::string(70, ']') + "}]",
                   std::nullopt}),
    [](const auto& info) { return info.param.name; });

// ---- key and text

struct ShownCase {
  const char* name;
  Alert alert;
  // Unit id, driver id, type, document type and due date joined by four bars; a missing part
  // leaves its place empty, as in "u|d|oil_change_due||".
  std::string want_key;
  // The message exactly as it came, or wording made from the type when the message is empty or all
  // white space.
  std::string want_text;
};
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class AlertShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(AlertShown, KeyAndText) {
  EXPECT_EQ(alert_key(GetParam().alert), GetParam().want_key);
  EXPECT_EQ(alert_text(GetParam().alert), GetParam().want_text);
}

// Unit number and message stay out of the key, so rewording an alert does not turn it into another
// one. The fallback text swaps underscores for spaces in the type alone: a_b with X_y gives "a b —
// X_y". An empty document type acts like a missing one in both key and text. White space is judged
// by Unicode, so U+00A0 and U+3000 count as blank, while U+200B counts as content and is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertShown,
    ::testing::Values(
        ShownCase{"full", kFull, "u-1|d-7|expired_document|medical_card|2026-01-31", "The card ran out."},
        ShownCase{"other_wording_and_unit_number_same_key",
                  {"u-1", "99", "d-7", "expired_document", "medical_card", "Reworded.", "2026-01-31"},
                  "u-1|d-7|expired_document|medical_card|2026-01-31", "Reworded."},
        ShownCase{"four_fields", {"u", "12", "d", "oil_change_due", std::nullopt, "", std::nullopt}, "u|d|oil_change_due||",
                  "oil change due"},
        ShownCase{"message_kept_untrimmed", {"", "", "", "t", std::nullopt, "  Due soon \n", std::nullopt}, "||t||",
                  "  Due soon \n"},
        ShownCase{"blank_message_empty_document_type", {"", "", "", "a_b", "", "   ", std::nullopt}, "||a_b||", "a b"},
        ShownCase{"document_type_keeps_underscores", {"", "", "", "a_b", "X_y", "", std::nullopt}, "||a_b|X_y|",
                  "a b — X_y"},
        ShownCase{"unicode_white_space_only", {"", "", "", "a_b", std::nullopt, "\u00a0\u2003\u3000\t", std::nullopt},
                  "||a_b||", "a b"},
        ShownCase{"zero_width_space_is_not_white_space", {"", "", "", "a_b", std::nullopt, "\u200b", std::nullopt},
                  "||a_b||", "\u200b"},
        ShownCase{"separators_not_escaped", {"a|b", "", "c", "t", std::nullopt, "m", "x|y"}, "a|b|c|t||x|y", "m"}),
    [](const auto& info) { return info.param.name; });

// ---- results

TEST(CheckedResult, CountsAlertsNotVehicles) {
  base::fakes::FakeClock clock;
  // The wanted time is a separate reading of the clock, so equality relies on the fake clock
  // standing still between the two.
  EXPECT_EQ(checked_result(clock, 0, 0),
            (CheckResult{clock.wall_ms(), true, "Nothing needs attention.", 0, 0, true}));
  EXPECT_EQ(checked_result(clock, 1, 1).message, "1 vehicle needs attention.");
  // The two counts differ so that the test shows which one the message uses: the first, 3, and not
  // the second, 2.
  EXPECT_EQ(checked_result(clock, 3, 2), (CheckResult{clock.wall_ms(), true, "3 vehicles need attention.", 3, 2, true}));
}

struct StoreCase {
  const char* name;
  bool unseen_before;
  CheckResult result;
  bool want_unseen;
};
void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

class StoreCheck : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreCheck, KeepsTheResultAndSetsTheBadge) {
  const auto& c = GetParam();
  base::fakes::FakeClock clock;
  AlertsState state(clock);
  // Puts an earlier good result in place, so that the check below proves it was replaced and not
  // merely that an empty slot was filled.
  store_check(state, checked_result(clock, 5, 5));
  // Must come after the first store: that result has 5 as its second count, which sets the badge
  // and would overwrite a starting value of false.
  state.unseenAlerts = c.unseen_before;

  store_check(state, c.result);

  EXPECT_EQ(last_check(state), c.result);
  EXPECT_EQ(state.unseenAlerts.load(), c.want_unseen);
}

// The table's results are built before any test body has its own clock, so they need one at
// namespace scope.
const base::fakes::FakeClock kClock;

// A second count above zero sets the badge and a first count of zero clears it. With 2 and 0
// neither applies, so the badge is tried from both starting values and must keep each. Failed and
// not-signed-in results start with the badge set, to show that they are stored like the others but
// do not clear it.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreCheck,
    ::testing::Values(StoreCase{"something_new_sets", false, checked_result(kClock, 2, 1), true},
                      StoreCase{"empty_list_clears", true, checked_result(kClock, 0, 0), false},
                      StoreCase{"only_old_alerts_leave_it_set", true, checked_result(kClock, 2, 0), true},
                      StoreCase{"only_old_alerts_leave_it_clear", false, checked_result(kClock, 2, 0), false},
                      StoreCase{"failure_replaces_a_good_result", true, failed_result(kClock, "It broke."), true},
                      StoreCase{"not_signed_in_leaves_it", true, not_signed_in_result(kClock), true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::alerts
