/*
 * Feeds JSON texts with depth and duplicate-key limits to two readers. The plain one yields a
 * document or nothing, while the reporting one also gives a reason and the places of repeated
 * keys. Documents are compared by writing them back compactly, which shows key order and which
 * duplicate survived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strict_json.h"

namespace pommeray::base {
namespace {

// `nested(3)` gives `[[[]]]`, so the argument is exactly the nesting depth.
std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

struct JsonCase {
  const char* name;
  std::string text;
  // First the deepest nesting allowed, then whether a repeated key refuses the document. `{}`
  // takes the defaults, which let duplicates through.
  JsonLimits limits;
  std::optional<std::string> want;  // the document written back compactly; none: refused
};

class ReadJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(ReadJson, ReadsOrRefuses) {
  const auto& c = GetParam();
  const auto read = read_json(c.text, c.limits);
  if (!c.want) {
    // The streamed `dump()` is evaluated only when the check fails, and then `read` does hold a
    // document.
    EXPECT_FALSE(read.has_value()) << read->dump();
  } else {
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->dump(), *c.want);
  }
}

// Depth counts open arrays and objects, not characters: the text with five brackets inside a
// string nests only 2 deep and passes a limit of 2. The 100000-level text has to come back as an
// ordinary refusal. Duplicates count within one object, so siblings may share a key.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadJson,
    ::testing::Values(
        JsonCase{"keeps_key_order", R"({"b":1,"a":[true,null,"x",-2,1.5]})", {}, R"({"b":1,"a":[true,null,"x",-2,1.5]})"},
        JsonCase{"a_bare_value", "42", {}, "42"},
        JsonCase{"not_json", "{\"a\":", {}, std::nullopt},
        JsonCase{"trailing_text", "{} {}", {}, std::nullopt},
        JsonCase{"at_the_depth_limit", nested(3), {3, false}, "[[[]]]"},
        JsonCase{"past_the_depth_limit", nested(4), {3, false}, std::nullopt},
        JsonCase{"brackets_in_strings_do_not_count", R"([["[[[[["]])", {2, false}, R"([["[[[[["]])"},
        JsonCase{"far_too_deep", nested(100000), {}, std::nullopt},
        JsonCase{"duplicate_kept_last_when_allowed", R"({"a":1,"a":2})", {}, R"({"a":2})"},
        JsonCase{"duplicate_refused", R"({"a":1,"a":2})", {8, true}, std::nullopt},
        JsonCase{"nested_duplicate_refused", R"({"x":{"a":1,"a":2}})", {8, true}, std::nullopt},
        JsonCase{"same_key_in_sibling_objects", R"([{"a":1},{"a":2}])", {8, true}, R"([{"a":1},{"a":2}])"}),
    [](const ::testing::TestParamInfo<JsonCase>& param) { return std::string(param.param.name); });

struct ReportCase {
  const char* name;
  std::string text;
  JsonLimits limits;
  std::string fault;  // empty: read
  // JSON Pointers to the repeated keys, with `~` written as `~0` and `/` as `~1`, so the key `a/b`
  // appears as `a~1b`.
  std::vector<std::string> repeated;
};

class ReadJsonReporting : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReadJsonReporting, SaysWhyAndWhereKeysRepeat) {
  const auto& c = GetParam();
  const auto reading = read_json_reporting(c.text, c.limits);
  // A document and a fault exclude each other: an empty fault means that the text was read.
  EXPECT_EQ(reading.document.has_value(), c.fault.empty());
  EXPECT_EQ(reading.fault, c.fault);
  EXPECT_EQ(reading.repeated, c.repeated);
}

// Repeats are listed in the order the second copies are met. In the long case the two inside the
// first `args` come before `/args` itself, whose second copy ends the text. A refused duplicate is
// named in the fault and leaves the list empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadJsonReporting,
    ::testing::Values(
        ReportCase{"read", R"({"a":[1,{"b":2}]})", {}, "", {}},
        ReportCase{"refused_duplicate_names_the_key", R"({"x":{"a":1,"a":2}})", {8, true},
                   "the key `a` is given twice", {}},
        // Where the library keeps the last copy, the reader still says which keys repeated.
        ReportCase{"allowed_duplicates_are_pointed_at",
                   R"({"args":{"settings":{"a/b":1,"a/b":2},"list":[{"~":0,"~":1}]},"args":{}})", {},
                   "", {"/args/settings/a~1b", "/args/list/0/~0", "/args"}},
        ReportCase{"too_deep", "[[[]]]", {2, false}, "it nests deeper than 2 levels", {}},
        // The parser's own words, without the library's tag.
        ReportCase{"trailing_text", "{} x", {},
                   "parse error at line 1, column 4: syntax error while parsing value - invalid literal; last "
                   "read: '{} x'; expected end of input",
                   {}}),
    [](const ::testing::TestParamInfo<ReportCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pommeray::base
