// The document commands as the page invokes them.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "platform/fakes/fake_reply.h"
#include "tests/app/shell_fixture.h"

namespace pommeray::app {
namespace {

using platform::fakes::FakeReply;

// Adds nothing to ShellTest, whose app, state and dialogs the test uses.
class DocumentCommands : public testing_support::ShellTest {};

TEST_F(DocumentCommands, SavingADocumentIsRefusedWhileLockedBeforeAnythingIsFetched) {
  // A server and a token are in place, so the lock is the one reason left for refusing.
  set_server_url(state, "http://127.0.0.1:9");
  set_access_token(state, "a1");
  state.lock.locked = true;
  auto reply = std::make_shared<FakeReply>();
  ASSERT_TRUE(dispatch_command(app, state,
                               platform::fakes::invocation("save_api_document",
                                                           Json{{"path", "/reports/units/u1/maintenance-file.pdf"},
                                                                {"fileName", "maintenance-file-unit-12.pdf"}},
                                                           reply)));
  const auto answer = reply->wait();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->resolved);
  // status is null because no server response stands behind this refusal; the message is the usual
  // locked sentence.
  EXPECT_EQ(answer->value, (Json{{"status", nullptr}, {"message", "Vantrelle is locked on this computer. Enter the PIN first."}}));
  // Runs before the check, so that a dialog asked for on the main loop would be seen.
  run_main();
  EXPECT_TRUE(dialogs.saves.empty()) << "a save dialog over the lock screen";
}

}  // namespace
}  // namespace pommeray::app
