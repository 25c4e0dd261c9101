// Settling: a file is ready at the first pass that finds it unchanged at least 3,000 ms after
// the pass that first saw its present size and time.
#include "scan/settle.h"

#include <gtest/gtest.h>

#include "base/fakes/fake_clock.h"

namespace pommeray::scan {
namespace {

// One call of settle_files: the listing handed in, the paths it must return, and what
// files_settling must say afterwards.
struct Pass {
  std::uint64_t now;
  std::vector<ListedFile> files;
  std::vector<std::string> ready;
  bool settling;  // after the pass
};

struct SettleCase {
  const char* name;
  std::vector<Pass> passes;
};

class Settle : public ::testing::TestWithParam<SettleCase> {};

// One watcher lives through all passes of a case, so each pass builds on what the earlier ones
// left in it. Time comes from pass.now; the fake clock is not moved.
TEST_P(Settle, ReadyWhenUnchangedLongEnough) {
  base::fakes::FakeClock clock;
  WatcherState watcher(clock);
  int n = 0;
  for (const auto& pass : GetParam().passes) {
    SCOPED_TRACE("pass " + std::to_string(++n) + " at " + std::to_string(pass.now));
    std::vector<std::string> ready;
    for (const auto& file : settle_files(watcher, pass.files, pass.now)) ready.push_back(file.path);
    EXPECT_EQ(ready, pass.ready);
    EXPECT_EQ(files_settling(watcher), pass.settling);
  }
}

// a20 differs from a10 only in size and a10_touched only in time, so each can show by itself that
// a change restarts the wait.
const ListedFile a10{"/scans/a.pdf", 10, 100};
const ListedFile a20{"/scans/a.pdf", 20, 100};
const ListedFile a10_touched{"/scans/a.pdf", 10, 200};
const ListedFile b{"/scans/b.pdf", 5, 100};
constexpr std::uint64_t kStart = 1'700'000'000'000;

// Growing file: size 20 is first seen at +3,000, so +5,999 is 2,999 ms later and still waits,
// while +6,000 is ready. Clock set back: the pass at -60,000 keeps the first sighting at kStart;
// had it restarted there, +2,999 would already be ready. Files gone: b is missing at +1,000, so
// its return at +3,000 counts as new, and after the empty pass it starts over at +9,000. A file
// reported ready is dropped, so the sighting at +33,000 begins a fresh wait that +35,000 does not
// fill and +37,000 does.
INSTANTIATE_TEST_SUITE_P(
    Table, Settle,
    ::testing::Values(
        SettleCase{"ready_at_3000_not_2999",
                   {{kStart, {a10}, {}, true}, {kStart + 2'999, {a10}, {}, true}, {kStart + 3'000, {a10}, {"/scans/a.pdf"}, false}}},
        SettleCase{"a_growing_file_waits_from_its_final_size",
                   {{kStart, {a10}, {}, true},
                    {kStart + 3'000, {a20}, {}, true},
                    {kStart + 5'999, {a20}, {}, true},
                    {kStart + 6'000, {a20}, {"/scans/a.pdf"}, false}}},
        SettleCase{"a_new_write_time_starts_again",
                   {{kStart, {a10}, {}, true}, {kStart + 2'000, {a10_touched}, {}, true}, {kStart + 4'000, {a10_touched}, {}, true},
                    {kStart + 5'000, {a10_touched}, {"/scans/a.pdf"}, false}}},
        SettleCase{"a_ready_file_still_there_starts_a_new_cycle",
                   {{kStart, {a10}, {}, true}, {kStart + 3'000, {a10}, {"/scans/a.pdf"}, false}, {kStart + 33'000, {a10}, {}, true},
                    {kStart + 35'000, {a10}, {}, true}, {kStart + 37'000, {a10}, {"/scans/a.pdf"}, false}}},
        SettleCase{"a_clock_set_back_waits_for_since_again",
                   {{kStart, {a10}, {}, true}, {kStart - 60'000, {a10}, {}, true}, {kStart + 2'999, {a10}, {}, true},
                    {kStart + 3'000, {a10}, {"/scans/a.pdf"}, false}}},
        SettleCase{"files_gone_are_forgotten",
                   {{kStart, {a10, b}, {}, true}, {kStart + 1'000, {a10}, {}, true},
                    {kStart + 3'000, {a10, b}, {"/scans/a.pdf"}, true}, {kStart + 4'000, {}, {}, false},
                    {kStart + 9'000, {b}, {}, true}}},
        SettleCase{"paths_compare_as_paths",
                   {{kStart, {{"/scans//a.pdf", 10, 100}}, {}, true}, {kStart + 3'000, {a10}, {"/scans/a.pdf"}, false}}}),
    [](const ::testing::TestParamInfo<SettleCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pommeray::scan
