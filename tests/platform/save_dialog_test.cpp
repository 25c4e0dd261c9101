#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/native_dialogs.h"

namespace pommeray::platform {
namespace {

struct EnvCase {
  const char* name = "";
  const char* answer = "";
  std::optional<std::string> chosen = {};  // none: cancelled
};

class SaveDialogFromEnvironment : public ::testing::TestWithParam<EnvCase> {
 protected:
  void TearDown() override { ::unsetenv("POMMERAY_TEST_SAVE_ANSWER"); }
};

// Test builds answer the save dialog from the environment, later on the main loop as the
// real dialog would, without showing anything.
TEST_P(SaveDialogFromEnvironment, AnswersOnTheMainLoop) {
  ::setenv("POMMERAY_TEST_SAVE_ANSWER", GetParam().answer, 1);
  NativeDialogs dialogs(nullptr);
  std::optional<SaveAnswer> answer;
  dialogs.choose_save_path({"unit-12.pdf", std::nullopt, SaveFilter{"PDF document", "pdf"}},
                           [&](SaveAnswer given) { answer = std::move(given); });
  EXPECT_FALSE(answer.has_value());  // not before the main loop runs
  for (int i = 0; i < 100 && !answer; ++i) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(answer.has_value());
  if (GetParam().chosen) {
    ASSERT_TRUE(std::holds_alternative<SaveChosen>(*answer));
    EXPECT_EQ(std::get<SaveChosen>(*answer).path, *GetParam().chosen);
  } else {
    EXPECT_TRUE(std::holds_alternative<SaveCancelled>(*answer));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveDialogFromEnvironment, ::testing::Values(
    EnvCase{.name = "cancel", .answer = "cancel"},
    EnvCase{.name = "path", .answer = "/tmp/saved/Unit 12.pdf", .chosen = "/tmp/saved/Unit 12.pdf"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pommeray::platform
