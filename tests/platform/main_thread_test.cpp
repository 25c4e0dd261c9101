// Waiting for the main thread, and what becomes of those who wait once its loop has ended.
#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/fakes/fake_app.h"
#include "platform/host_page_windows.h"

namespace pommeray::platform {
namespace {

using namespace std::chrono_literals;

class MainThread : public ::testing::Test {
 protected:
  void SetUp() override { mark_main_thread(); }
  void TearDown() override { mark_main_thread(); }  // a fresh loop for the next test

  // Runs fn on a worker, as the bridge's loop would; gives its result once it is back, or none
  // when it waits on (the worker is then left behind).
  template <class F>
  std::optional<std::invoke_result_t<F&>> from_worker(F fn) {
    auto result = std::make_shared<std::promise<std::invoke_result_t<F&>>>();
    auto answer = result->get_future();
    std::thread([fn = std::move(fn), result]() mutable { result->set_value(fn()); }).detach();
    if (answer.wait_for(10s) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  void await_posted() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (app.posted() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(app.posted(), 1u);
  }

  fakes::FakeApp app;
};

TEST_F(MainThread, AWaiterGetsItsWorkRunThere) {
  std::atomic<bool> ran_on_main{false};
  auto waiting = std::async(std::launch::async, [&] {
    return run_on_main_and_wait(app, [&] { ran_on_main = on_main_thread(); });
  });
  await_posted();
  app.run_posted();
  EXPECT_TRUE(waiting.get());
  EXPECT_TRUE(ran_on_main);

  auto failing = std::async(std::launch::async, [&] {
    return run_on_main_and_wait(app, [] { throw std::runtime_error("no window"); });
  });
  await_posted();
  app.run_posted();
  EXPECT_FALSE(failing.get()) << "work that threw did not run";
}

TEST_F(MainThread, AWaiterGivesUpWhenTheLoopEndsAndItsWorkNeverRuns) {
  bool ran = false;
  auto waiting = std::async(std::launch::async, [&] { return run_on_main_and_wait(app, [&] { ran = true; }); });
  await_posted();
  end_main_loop();
  ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready) << "it waits on for a loop that has ended";
  EXPECT_FALSE(waiting.get());
  app.run_posted();  // nothing runs what was posted any more; were it run, its caller is gone
  EXPECT_FALSE(ran);

  EXPECT_EQ(from_worker([&] { return run_on_main_and_wait(app, [&] { ran = true; }); }), false);
  EXPECT_EQ(app.posted(), 0u) << "nothing is posted to a loop that has ended";
}

TEST_F(MainThread, PageWindowsAnswerAtOnceOnceTheLoopHasEnded) {
  HostPageWindows windows(app);
  // A worker already waiting for the main thread, and one that asks afterwards.
  std::promise<std::optional<std::string>> early;
  std::thread([&] { early.set_value(windows.navigate("quarro", "https://app.quarro.com/")); }).detach();
  await_posted();
  end_main_loop();
  auto early_answer = early.get_future();
  ASSERT_EQ(early_answer.wait_for(10s), std::future_status::ready) << "it waits on for a loop that has ended";
  EXPECT_EQ(early_answer.get(), "the main thread no longer takes work");

  EXPECT_EQ(from_worker([&] { return windows.exists("quarro"); }), false);
  const auto address = from_worker([&] { return windows.current_address("quarro"); });
  ASSERT_TRUE(address.has_value()) << "it waits on for a loop that has ended";
  EXPECT_EQ(*address, std::nullopt);
}

}  // namespace
}  // namespace pommeray::platform
