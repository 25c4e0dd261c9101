// The job result as written to the service, and the two text helpers.
#include "bridge/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pommeray::bridge {
namespace {

// Checks the text and JSON helpers against exact strings, so key order and number form count as
// much as the values. Two tables feed the clipping and time helpers, and single tests compare
// whole dumps. The counter here checks the clipped length on its own: it counts bytes that are not
// UTF-8 continuation bytes (10xxxxxx), so "é" is two bytes but one character.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

struct ClipCase {
  const char* name;
  std::string text;
  std::size_t n;
  std::string want;
};
// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// the struct's raw bytes.
void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }
class ClipText : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipText, KeepsAtMostNCharacters) {
  const auto& c = GetParam();
  const std::string clipped = clip_text(c.text, c.n);
  EXPECT_EQ(clipped, c.want);
  EXPECT_LE(characters(clipped), c.n);
}

// The ellipsis counts toward n: 100 letters cut to 80 leave 79 and "…", and n of 1 leaves the
// ellipsis alone. Text of exactly n characters stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipText,
    ::testing::Values(ClipCase{"longer", std::string(100, 'a'), 80, std::string(79, 'a') + "…"},
                      ClipCase{"exactly_n", std::string(100, 'a'), 100, std::string(100, 'a')},
                      ClipCase{"non_ascii_count_once", "ééééé", 5, "ééééé"},
                      ClipCase{"non_ascii_cut_whole", "ééééé", 4, "ééé…"},
                      ClipCase{"n_one", "abc", 1, "…"},
                      ClipCase{"empty", "", 3, ""}),
    [](const auto& info) { return info.param.name; });

struct TimeCase {
  const char* name;
  std::uint64_t ms;
  std::string want;
};
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }
class UtcTimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(UtcTimeText, WritesTheUtcTime) { EXPECT_EQ(utc_time_text(GetParam().ms), GetParam().want); }

// The last row is the first millisecond of the year 10000, so the year must grow to five digits.
INSTANTIATE_TEST_SUITE_P(Table, UtcTimeText,
                         ::testing::Values(TimeCase{"epoch", 0, "1970-01-01T00:00:00.000Z"},
                                           TimeCase{"late_2023", 1'700'000'000'123, "2023-11-14T22:13:20.123Z"},
                                           TimeCase{"leap_day", 951'782'400'999, "2000-02-29T00:00:00.999Z"},
                                           TimeCase{"last_ms_of_1999", 946'684'799'999, "1999-12-31T23:59:59.999Z"},
                                           TimeCase{"five_digit_year", 253'402'300'800'000, "10000-01-01T00:00:00.000Z"}),
                         [](const auto& info) { return info.param.name; });

TEST(JobResultJson, ARefusalHoldsOnlyIdOkAndOneError) {
  EXPECT_EQ(refused_result("j1", "No.").to_json().dump(), R"({"id":"j1","ok":false,"errors":[{"message":"No."}]})");
}

// An empty data object and a false truncated must still be written; being set is what counts, not
// being truthy.
TEST(JobResultJson, EveryFieldInItsOrder) {
  JobResult result;
  result.id = "j";
  result.ok = true;
  result.status = 200;
  result.data = Json::object();
  result.errors = std::vector<ErrorMessage>{{"a"}};
  result.pages = 3;
  result.truncated = false;
  EXPECT_EQ(result.to_json().dump(),
            R"({"id":"j","ok":true,"status":200,"data":{},"errors":[{"message":"a"}],"pages":3,"truncated":false})");
}

TEST(SortedObject, OrdersKeysByBytesAtEveryDepthAndTheLaterCopyWins) {
  Json value = Json::object();
  value["b"] = 1;
  value["a"] = Json{{"z", 1}, {"Z", 2}};
  value["é"] = Json::array({Json{{"y", 1}, {"x", 2}}});
  value["B"] = 3;
  // Byte order puts "B" (0x42) before "a" (0x61) and "é" (0xC3) last. The array keeps its order
  // while the object inside it is sorted.
  EXPECT_EQ(sorted_object(value).dump(), R"({"B":3,"a":{"Z":2,"z":1},"b":1,"é":[{"x":2,"y":1}]})");

  // A repeated key as the page's reader holds it: the later value in the first place.
  const auto read = Json::parse(R"({"k":1,"a":0,"k":2})");
  EXPECT_EQ(sorted_object(read).dump(), R"({"a":0,"k":2})");
}

}  // namespace
}  // namespace pommeray::bridge
