// The link record's checks and the end of a reading.
#include "bridge/state.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/fakes/fake_clock.h"

namespace pommeray::bridge {
namespace {

class LinkRecordTest : public ::testing::Test {
 protected:
  // Must stay above state: members are built in the order of their declaration, and state is
  // constructed from this clock. The start of 1'000 ms is not zero, so a recorded time can't pass
  // for a default value.
  base::fakes::FakeClock clock{1'000};
  QuarroState state{clock};
};

TEST_F(LinkRecordTest, AnOkCheckSetsLastOkAtToItsOwnTime) {
  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  const auto record = state.link.read();
  ASSERT_TRUE(record && record->lastCheck);
  EXPECT_EQ(record->lastOkAt, 1'000u);
  EXPECT_EQ(record->lastCheck->checkedAt, 1'000u);
}

TEST_F(LinkRecordTest, AnotherStateLeavesLastOkAtAndReplacesTheCheck) {
  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  // Moves the clock to 1'500 so that the two times can be told apart: lastOkAt must stay at 1'000
  // while the new check gets the later one.
  clock.advance(std::chrono::milliseconds(500));
  record_quarro_check(state, QuarroLinkState::standby, "read elsewhere", "DESK-2");

  const auto record = state.link.read();
  ASSERT_TRUE(record && record->lastCheck);
  EXPECT_EQ(record->lastOkAt, 1'000u);
  EXPECT_EQ(record->lastCheck->state, QuarroLinkState::standby);
  EXPECT_EQ(record->lastCheck->message, "read elsewhere");
  EXPECT_EQ(record->lastCheck->readerMachine, "DESK-2");
  const auto seen = last_quarro_check(state);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->state, QuarroLinkState::standby);
  EXPECT_EQ(seen->checkedAt, 1'500u);
}

// The first call reports the owed release and clears the debt, so the second returns false and the
// release can't be sent twice. Only the last check is forgotten; lastOkAt remains in the record.
TEST_F(LinkRecordTest, EndingTheReadingOwesTheReleaseOnceAndForgetsTheCheck) {
  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  state.isReader = true;
  state.releaseOwed = true;

  EXPECT_TRUE(end_quarro_reading(state));
  EXPECT_FALSE(state.isReader);
  EXPECT_EQ(last_quarro_check(state), std::nullopt);
  EXPECT_EQ(state.link.read()->lastOkAt, 1'000u);
  EXPECT_FALSE(end_quarro_reading(state));
}

TEST_F(LinkRecordTest, ABrokenLockAnswersNoneAndTheFlagsStillChange) {
  // Fills the record before the lock breaks. Otherwise the empty answers below could just as well
  // come from a record that never held an address or a link.
  state.link.write(LinkRecord{1u, "https://app.quarro.com/acme", std::nullopt, true});
  // An exception that leaves the callback while the lock is held makes the record unusable from
  // then on. From here the readers answer nullopt and recording a check does nothing, without
  // throwing. isReader and releaseOwed live outside that lock, which is why ending the reading
  // still works.
  EXPECT_THROW(state.link.with([](LinkRecord&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  state.releaseOwed = true;
  state.isReader = true;

  record_quarro_check(state, QuarroLinkState::ok, std::nullopt, std::nullopt);
  EXPECT_EQ(last_app_url(state), std::nullopt);
  EXPECT_EQ(quarro_linked(state), std::nullopt);
  EXPECT_EQ(last_quarro_check(state), std::nullopt);
  EXPECT_TRUE(end_quarro_reading(state));
  EXPECT_FALSE(state.isReader);
}

// The underscore in the two-word names is part of the text, so a state's name can't be made by
// lower-casing alone.
TEST(LinkStateText, WritesTheLowerCaseNames) {
  EXPECT_EQ(link_state_text(QuarroLinkState::no_session), "no_session");
  EXPECT_EQ(link_state_text(QuarroLinkState::wrong_org), "wrong_org");
  EXPECT_EQ(link_state_text(QuarroLinkState::standby), "standby");
}

}  // namespace
}  // namespace pommeray::bridge
