// The 24-hour memory of notified alerts on the fake clock.
#include "alerts/new_alerts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/fakes/fake_clock.h"

namespace pommeray::alerts {
namespace {

// Replays a table of reads against select_new_alerts and checks which alert keys it reports as new
// at each one. Every case gets its own FakeClock and AlertsState, and its reads run in order
// against that one state, so what an earlier read left behind decides the later answers. A
// separate test disturbs the state first and expects an empty set.
constexpr std::uint64_t kStart = 1'700'000'000'000;

struct Read {
  std::int64_t at;                  // ms after kStart
  std::vector<std::string> listed;  // the types of the listed alerts; the type alone makes the key
  std::set<std::string> want_new;
};

struct MemoryCase {
  const char* name;
  std::vector<Read> reads;
};
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class AlertMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(AlertMemory, NewOncePerDayWhileListed) {
  base::fakes::FakeClock clock(kStart);
  AlertsState state(clock);
  for (const Read& read : GetParam().reads) {
    // The sum is signed because at may be negative: -3'600'000 gives 1'699'996'400'000.
    clock.set_wall_ms(static_cast<std::uint64_t>(static_cast<std::int64_t>(kStart) + read.at));
    std::vector<Alert> alerts;
    for (const auto& type : read.listed) alerts.push_back(Alert{"", "", "", type, {}, "", {}});
    std::set<std::string> want;
    for (const auto& type : read.want_new) want.insert("||" + type + "||");
    EXPECT_EQ(select_new_alerts(state, alerts, clock), want) << "read at +" << read.at << " ms";
  }
}

// A day runs from the last time a key was new: 172'799'999 less 86'400'000 is 86'399'999, one
// short. In clock_set_back the earlier read must not move that time, or the last read would come
// 89'999'999 ms later and a would be new.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertMemory,
    ::testing::Values(
        MemoryCase{"first_read_all_new", {{0, {"a", "b"}, {"a", "b"}}}},
        MemoryCase{"a_ms_short_of_a_day", {{0, {"a"}, {"a"}}, {86'399'999, {"a"}, {}}}},
        MemoryCase{"a_day_later_new_again", {{0, {"a"}, {"a"}}, {86'400'000, {"a"}, {"a"}}, {86'400'001, {"a"}, {}}}},
        MemoryCase{"counted_from_the_last_time_new",
                   {{0, {"a"}, {"a"}}, {86'400'000, {"a"}, {"a"}}, {172'799'999, {"a"}, {}}}},
        MemoryCase{"missing_then_back_is_new_at_once", {{0, {"a", "b"}, {"a", "b"}}, {1, {"b"}, {}}, {2, {"a", "b"}, {"a"}}}},
        MemoryCase{"clock_set_back", {{0, {"a"}, {"a"}}, {-3'600'000, {"a"}, {}}, {86'399'999, {"a"}, {}}}},
        MemoryCase{"same_key_twice", {{0, {"a", "a"}, {"a"}}, {5, {"a", "a"}, {}}}}),
    [](const auto& info) { return info.param.name; });

TEST(AlertMemoryBroken, NothingIsNewAndNothingThrows) {
  base::fakes::FakeClock clock;
  AlertsState state(clock);
  try {
    // The exception leaves with() and is caught here, so that just its effect on seen reaches the
    // call below.
    state.seen.with([](auto&) { throw std::runtime_error("broken"); });
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(select_new_alerts(state, {Alert{"", "", "", "a", {}, "", {}}}, clock).empty());
}

}  // namespace
}  // namespace pommeray::alerts
