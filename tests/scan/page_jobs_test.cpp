// The page-job broker: jobs go out in order, each answer reaches the upload waiting for it,
// and an upload never waits longer than 240 s on the clock.
#include "scan/page_jobs.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "base/fakes/fake_clock.h"
#include "base/strict_base64.h"
#include "scan/fakes/fake_shell_link.h"

namespace pommeray::scan {
namespace {

using namespace std::chrono_literals;

// Plays the page drawer from the test while uploads wait on threads of their own. A job is queued
// by request_pages, which then blocks on the fake clock; the test takes, delivers, fails or
// cancels it, or moves time on, and reads the upload's reply from the future. The upload must be
// waiting before the clock moves, which request sees to. The table at the end checks the limits of
// a page set without the broker.
class PageJobBroker : public ::testing::Test {
 protected:
  // Starts an upload's request on its own thread and returns once it waits.
  std::future<PageReply> request(const std::string& name, const std::string& bytes) {
    // Counted before the thread starts: with one upload already waiting, a fixed 1 would be met at
    // once, and two requests could get their job numbers in either order.
    const std::size_t waiting = clock_.sleepers();
    // Without launch::async the call could be put off until get(), and no sleeper would appear.
    // The future's destructor waits for the thread, so a test must see its upload answered before
    // it ends.
    auto reply = std::async(std::launch::async, [this, name, bytes] { return request_pages(link_, jobs_, name, bytes); });
    EXPECT_TRUE(clock_.await_sleepers(waiting + 1));
    return reply;
  }

  base::fakes::FakeClock clock_;
  fakes::FakeShellLink link_{clock_, platform::HttpClient::build()};
  PageJobs jobs_;
};

// What delivering or failing a job returns when accepted, even if no upload was waiting; a refusal
// is a string instead.
const CommandResult kNull = Json(nullptr);

TEST_F(PageJobBroker, JobsAreNumberedFromZeroAndHandedOutInOrder) {
  EXPECT_EQ(take_page_job(jobs_), nullptr);
  auto first = request("a.pdf", "%PDF-1");
  auto second = request("b.pdf", "%PDF-22");
  EXPECT_EQ(link_.count_events("scan://pages-wanted"), 2u);

  EXPECT_EQ(take_page_job(jobs_).dump(), R"({"id":"job-0","name":"a.pdf","pdf":"JVBERi0x"})");
  EXPECT_EQ(take_page_job(jobs_).dump(), R"({"id":"job-1","name":"b.pdf","pdf":"JVBERi0yMg=="})");
  EXPECT_EQ(take_page_job(jobs_), nullptr);

  // The later job is answered first: replies find their upload by id, not by order. Here "/9j/"
  // decodes to the bytes ff d8 ff and "QUJD" to ABC.
  EXPECT_EQ(deliver_pages(jobs_, "job-1", {"/9j/", "QUJD"}), kNull);
  EXPECT_EQ(second.get(), PageReply(PagesDrawn{{"\xff\xd8\xff", "ABC"}}));
  EXPECT_EQ(fail_page_job(jobs_, "job-0", "The PDF has no pages."), kNull);
  EXPECT_EQ(first.get(), PageReply(PagesFailed{"The PDF has no pages."}));

  auto third = request("c.pdf", "x");
  EXPECT_EQ(take_page_job(jobs_)["id"], "job-2") << "numbers are not reused";
  fail_page_job(jobs_, "job-2", "done");
  third.get();
}

TEST_F(PageJobBroker, AnswersForNoWaitingJobAreIgnored) {
  EXPECT_EQ(deliver_pages(jobs_, "job-7", {"QUJD"}), kNull);
  EXPECT_EQ(fail_page_job(jobs_, "job-7", "no"), kNull);
  auto reply = request("a.pdf", "x");
  EXPECT_EQ(deliver_pages(jobs_, "job-0", {"QUJD"}), kNull);
  EXPECT_EQ(deliver_pages(jobs_, "job-0", {"REVG"}), kNull) << "a second delivery";
  EXPECT_EQ(reply.get(), PageReply(PagesDrawn{{"ABC"}}));
}

TEST_F(PageJobBroker, AFailureBeforeTheJobIsTakenAnswersAtOnceAndLeavesTheJobQueued) {
  auto reply = request("a.pdf", "x");
  EXPECT_EQ(fail_page_job(jobs_, "job-0", "The page drawer gave up."), kNull);
  EXPECT_EQ(reply.get(), PageReply(PagesFailed{"The page drawer gave up."}));
  // The failure ended only the wait, so the job is still handed out, and pages delivered for it go
  // nowhere.
  EXPECT_EQ(take_page_job(jobs_)["id"], "job-0");
  EXPECT_EQ(deliver_pages(jobs_, "job-0", {"QUJD"}), kNull);
}

TEST_F(PageJobBroker, AnUploadWaitsAtMost240SecondsOnTheClock) {
  auto answered = request("a.pdf", "x");
  take_page_job(jobs_);
  clock_.advance(239'999ms);
  deliver_pages(jobs_, "job-0", {"QUJD"});
  EXPECT_EQ(answered.get(), PageReply(PagesDrawn{{"ABC"}})) << "still waiting 1 ms before the end";

  // The 240 s run from the request's own start: the clock already stands at 239'999 ms, and this
  // upload still gets its full time.
  auto late = request("b.pdf", "x");
  clock_.advance(240'000ms);
  EXPECT_EQ(late.get(), PageReply(PagesFailed{"The pages were not drawn in time, so the file went up on its own."}));
  EXPECT_EQ(take_page_job(jobs_), nullptr) << "the job left the queue";
  EXPECT_EQ(deliver_pages(jobs_, "job-1", {"QUJD"}), kNull);
}

TEST_F(PageJobBroker, ACancelledJobEndsTheWaitAsAStoppedWindow) {
  auto reply = request("a.pdf", "x");
  cancel_page_job(jobs_, "job-0");
  EXPECT_EQ(reply.get(), PageReply(PagesFailed{"The window stopped before the pages were drawn."}));
  // Unlike a failure, a cancel also takes the job out of the queue.
  EXPECT_EQ(take_page_job(jobs_), nullptr);
}

TEST_F(PageJobBroker, AnUnreadablePageBecomesTheUploadsReason) {
  // Strict decoding refuses the last page of each set: QUJ and QUI lack their padding, the third
  // has a stray newline, and QR== leaves bits set past its one byte, which QQ== would not. One
  // such page fails the whole set.
  const std::vector<std::vector<std::string>> deliveries = {{"QUJD", "QUJ"}, {"QUI"}, {"QUJD\n"}, {"QR=="}};
  for (const auto& pages : deliveries) {
    auto reply = request("a.pdf", "x");
    const std::string id = take_page_job(jobs_)["id"];
    EXPECT_EQ(deliver_pages(jobs_, id, pages), kNull);
    const auto got = reply.get();
    ASSERT_TRUE(std::holds_alternative<PagesFailed>(got)) << pages.back();
    EXPECT_TRUE(std::get<PagesFailed>(got).reason.starts_with("A page came back unreadable: "))
        << std::get<PagesFailed>(got).reason;
  }
}

TEST_F(PageJobBroker, AnEmptyDeliveryArrivesAndFailsTheCheck) {
  auto reply = request("a.pdf", "x");
  deliver_pages(jobs_, "job-0", {});
  const auto got = reply.get();
  // To the broker, no pages is still a delivery; check_page_set is what turns it down.
  ASSERT_TRUE(std::holds_alternative<PagesDrawn>(got));
  EXPECT_FALSE(check_page_set(std::get<PagesDrawn>(got).pages, 1));
}

TEST_F(PageJobBroker, ABrokenJobQueueDropsTheWaiterAgain) {
  // An exception thrown inside with leaves the holder unusable for later calls.
  EXPECT_THROW(jobs_.jobs.with([](auto&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  // Called on the test's own thread, so the refusal must come without waiting: nobody would move
  // the clock.
  EXPECT_EQ(request_pages(link_, jobs_, "a.pdf", "x"), PageReply(PagesFailed{"The page drawer is not available."}));
  EXPECT_EQ(take_page_job(jobs_), nullptr);
  EXPECT_EQ(jobs_.waiters.with_shared([](const auto& waiters) { return waiters.size(); }), 0u);
  EXPECT_EQ(link_.count_events("scan://pages-wanted"), 0u);
}

TEST_F(PageJobBroker, BrokenWaitersRefuseTheAnswers) {
  EXPECT_THROW(jobs_.waiters.with([](auto&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  EXPECT_EQ(request_pages(link_, jobs_, "a.pdf", "x"), PageReply(PagesFailed{"The page drawer is not available."}));
  EXPECT_EQ(take_page_job(jobs_), nullptr) << "nothing was queued";
  // An unusable holder is reported to the caller, unlike an unknown job id, which gives null.
  const CommandResult refused = std::string("The page drawer is not available.");
  EXPECT_EQ(deliver_pages(jobs_, "job-0", {"QUJD"}), refused);
  EXPECT_EQ(fail_page_job(jobs_, "job-0", "no"), refused);
}

struct PageSetCase {
  const char* name;
  std::vector<std::size_t> pages;  // sizes
  std::size_t pdf;
  bool fits;
};

class PageSetLimits : public ::testing::TestWithParam<PageSetCase> {};

TEST_P(PageSetLimits, Checks) {
  std::vector<std::string> pages;
  for (const auto size : GetParam().pages) pages.emplace_back(size, 'j');
  EXPECT_EQ(check_page_set(pages, GetParam().pdf), GetParam().fits);
}

// The limits are 8 pages, 1 to 4'194'304 bytes a page, and 52'428'800 bytes for pages and PDF
// together. Two of the largest pages make 8'388'608, leaving 44'040'192 for the PDF. With
// SIZE_MAX, adding the 1-byte page would wrap to 0, so a plain sum would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Table, PageSetLimits,
    ::testing::Values(PageSetCase{"no_pages", {}, 1, false},
                      PageSetCase{"eight_pages", std::vector<std::size_t>(8, 1), 1, true},
                      PageSetCase{"nine_pages", std::vector<std::size_t>(9, 1), 1, false},
                      PageSetCase{"largest_page", {4'194'304}, 1, true},
                      PageSetCase{"page_too_large", {4'194'305}, 1, false},
                      PageSetCase{"empty_page", {1, 0}, 1, false},
                      PageSetCase{"whole_set_at_limit", {4'194'304, 4'194'304}, 52'428'800 - 8'388'608, true},
                      PageSetCase{"whole_set_one_over", {4'194'304, 4'194'304}, 52'428'801 - 8'388'608, false},
                      PageSetCase{"pdf_alone_over", {1}, SIZE_MAX, false}),
    [](const auto& named_case) { return std::string(named_case.param.name); });

}  // namespace
}  // namespace pommeray::scan
