// The folder watch on a real folder with real inotify.
#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/signal_channel.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::fresh_folder;

// Waits, in short naps and at most 10 s, for what another thread does.
template <class F>
bool eventually(F done) {
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

struct Counter {
  std::atomic<int> changes{0};
  std::atomic<int> errors{0};
};

std::unique_ptr<FolderWatch> watching(const fs::path& folder, FolderWatch::Callback callback) {
  auto created = FolderWatch::create(std::move(callback));
  EXPECT_TRUE(std::holds_alternative<std::unique_ptr<FolderWatch>>(created));
  auto watch = std::move(std::get<std::unique_ptr<FolderWatch>>(created));
  EXPECT_EQ(watch->watch(folder.string()), std::nullopt);
  return watch;
}

TEST(FolderWatchTest, AFileWrittenInTheFolderIsReported) {
  const auto folder = fresh_folder("watched");
  auto counter = std::make_shared<Counter>();
  auto watch = watching(folder, [counter](const FolderReport& report) {
    ++(report.error ? counter->errors : counter->changes);
  });
  std::ofstream(folder / "scan.pdf") << "pdf";
  EXPECT_TRUE(eventually([&] { return counter->changes > 0; }));
  EXPECT_EQ(counter->errors, 0);
}

TEST(FolderWatchTest, ABurstNobodyDrainsLeavesAtMostTheChannelsRoom) {
  const auto folder = fresh_folder("burst");
  base::WakeSignal wake;
  base::SignalChannel channel(8, wake);
  std::atomic<int> reports{0};
  auto watch = watching(folder, [&](const FolderReport&) {
    channel.try_send();
    ++reports;
  });
  for (int i = 0; i < 200; ++i) std::ofstream(folder / ("scan-" + std::to_string(i) + ".pdf")) << "pdf";
  // Each file raises at least its creation and its closing after the write.
  ASSERT_TRUE(eventually([&] { return reports >= 400; }));
  EXPECT_EQ(channel.pending(), 8u);
}

TEST(FolderWatchTest, DroppingTheWatchEndsItsThreadAndItsCallback) {
  const auto folder = fresh_folder("dropped");
  auto counter = std::make_shared<Counter>();
  std::weak_ptr<Counter> held = counter;
  auto watch = watching(folder, [counter](const FolderReport&) { ++counter->changes; });
  std::ofstream(folder / "first.pdf") << "pdf";
  ASSERT_TRUE(eventually([&] { return counter->changes > 0; }));
  auto seen = counter;  // keep counting after the watch lets its copy go
  counter.reset();
  watch.reset();
  EXPECT_EQ(held.use_count(), 1);  // only ours: the callback is gone with its thread
  const int before = seen->changes;
  std::ofstream(folder / "second.pdf") << "pdf";
  EXPECT_EQ(seen->changes, before);
}

struct FailCase {
  const char* name;
  bool make_file;  // watch a file where a folder should be
  std::string error;
};

class FolderWatchFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(FolderWatchFails, WithTheSystemsText) {
  const auto folder = fresh_folder("parent");
  const auto target = folder / "scans";
  if (GetParam().make_file) std::ofstream(target) << "not a folder";
  auto created = FolderWatch::create([](const FolderReport&) {});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<FolderWatch>>(created));
  EXPECT_EQ(std::get<std::unique_ptr<FolderWatch>>(created)->watch(target.string()), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, FolderWatchFails,
                         ::testing::Values(FailCase{"missing_folder", false, "No such file or directory"},
                                           FailCase{"a_file", true, "Not a directory"}),
                         [](const ::testing::TestParamInfo<FailCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pommeray::platform
