/*
 * Builds the four page scripts and searches their text, without running them in a page, for the
 * configured host and endpoint, the jobs marker, and any placeholder that was not filled in.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bridge/jobs.h"
#include "config/app_config.h"

namespace pommeray::bridge {
namespace {

// The scripts hold these values as JavaScript string literals, so the search includes the double
// quotes.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct ScriptCase {
  const char* name;
  // A function and not the finished text, so the script is built when the test runs.
  std::string (*script)();
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class PageScript : public ::testing::TestWithParam<ScriptCase> {};

// A placeholder left behind would still be valid text to the program and would only fail inside
// the page.
TEST_P(PageScript, HoldsTheAppHostAndNoPlaceholderLeft) {
  auto text = GetParam().script();
  EXPECT_NE(text.find("var HOST = " + quoted(config::kQuarroAppHost) + ";"), std::string::npos);
  EXPECT_EQ(text.find("__DRUVO_QUARRO_HOST__"), std::string::npos);
  EXPECT_EQ(text.find("__DRUVO_QUARRO_ENDPOINT__"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, PageScript,
                         ::testing::Values(ScriptCase{"bridge", bridge_script}, ScriptCase{"status", status_script},
                                           ScriptCase{"start", start_script}, ScriptCase{"take", take_script}),
                         [](const auto& info) { return info.param.name; });

TEST(PageScripts, TheBridgeHoldsTheEndpoint) {
  EXPECT_NE(bridge_script().find("var ENDPOINT = " + quoted(config::kQuarroGraphqlEndpoint) + ";"), std::string::npos);
}

// The marker stands where the jobs are put in, so it must be in the start script and in no other.
TEST(PageScripts, OnlyTheStartScriptHoldsTheJobsMarker) {
  EXPECT_NE(start_script().find("bridge.run(" + std::string(kJobsMarker) + ")"), std::string::npos);
  for (const auto& other : {bridge_script(), status_script(), take_script()}) {
    EXPECT_EQ(other.find(kJobsMarker), std::string::npos);
  }
}

}  // namespace
}  // namespace pommeray::bridge
