#include <gtest/gtest.h>

#include <string>

#include "base/strict_json.h"

namespace pommeray::base {
namespace {

std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

struct Case {
  const char* name;
  std::string text;
  JsonLimits limits;
  std::optional<std::string> want;  // the document written back compactly; none: refused
};

class ReadJson : public ::testing::TestWithParam<Case> {};

TEST_P(ReadJson, ReadsOrRefuses) {
  const auto& c = GetParam();
  const auto read = read_json(c.text, c.limits);
  if (!c.want) {
    EXPECT_FALSE(read.has_value()) << read->dump();
  } else {
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->dump(), *c.want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadJson,
    ::testing::Values(
        Case{"keeps_key_order", R"({"b":1,"a":[true,null,"x",-2,1.5]})", {}, R"({"b":1,"a":[true,null,"x",-2,1.5]})"},
        Case{"a_bare_value", "42", {}, "42"},
        Case{"not_json", "{\"a\":", {}, std::nullopt},
        Case{"trailing_text", "{} {}", {}, std::nullopt},
        Case{"at_the_depth_limit", nested(3), {3, false}, "[[[]]]"},
        Case{"past_the_depth_limit", nested(4), {3, false}, std::nullopt},
        Case{"brackets_in_strings_do_not_count", R"([["[[[[["]])", {2, false}, R"([["[[[[["]])"},
        Case{"far_too_deep", nested(100000), {}, std::nullopt},
        Case{"duplicate_kept_last_when_allowed", R"({"a":1,"a":2})", {}, R"({"a":2})"},
        Case{"duplicate_refused", R"({"a":1,"a":2})", {8, true}, std::nullopt},
        Case{"nested_duplicate_refused", R"({"x":{"a":1,"a":2}})", {8, true}, std::nullopt},
        Case{"same_key_in_sibling_objects", R"([{"a":1},{"a":2}])", {8, true}, R"([{"a":1},{"a":2}])"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pommeray::base
