// The scan queue's rules: what it takes, in which order, when it tries again, and what it
// keeps.
#include "scan/queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/fakes/fake_clock.h"
#include "scan/queue_counts.h"

namespace pommeray::scan {
namespace {

using namespace std::chrono_literals;

// Walks items through the queue's functions and checks the stored result after each step. An item
// is queued as waiting, taken as sending, and then landed or failed; a failed one returns when its
// retry time comes or when retried by hand. The fake clock moves only when a test advances it, and
// many calls take the time as an argument, so limits are checked to the millisecond. A digest here
// is 64 times one letter, so a different letter means different content.
std::string digest(char c) { return std::string(64, c); }

class ScanQueue : public ::testing::Test {
 protected:
  // Queues path and takes it, so it can land or fail; returns its id.
  std::string send(const std::string& path, char content = 'a') {
    // The name and size are the same for every path; only path and content matter to the callers.
    EXPECT_TRUE(enqueue_scan(queue, path, "scan.pdf", digest(content), 10));
    // Takes the first item that may go, which is the new one only if nothing ahead of it waits or
    // is due. Tests that queue a waiting item must do so after their last send or empty the queue
    // in between.
    auto taken = take_next_scan(queue, clock.wall_ms());
    EXPECT_TRUE(taken);
    return taken ? taken->id : "";
  }
  // Reads the store anew on each call, so item(i) shows the state after the latest change and not
  // an earlier copy.
  Stored stored() const { return queue.stored.read_or({}); }
  QueueItem item(std::size_t i) const { return stored().items.at(i); }

  base::fakes::FakeClock clock;
  QueueState queue{clock};
};

// The id is the time in milliseconds, a dash and the first twelve characters of the digest. A
// shorter digest such as abc is used whole.
TEST_F(ScanQueue, AnItemIsNamedAfterItsTimeAndDigest) {
  ASSERT_TRUE(enqueue_scan(queue, "/scans/a.pdf", "a.pdf", "0123456789abcdef", 7));
  ASSERT_TRUE(enqueue_scan(queue, "/scans/b.pdf", "b.pdf", "abc", 7));
  EXPECT_EQ(item(0).id, std::to_string(clock.wall_ms()) + "-0123456789ab");
  EXPECT_EQ(item(1).id, std::to_string(clock.wall_ms()) + "-abc");
  EXPECT_EQ(item(0).state, ItemState::waiting);
  EXPECT_EQ(item(0).addedAt, clock.wall_ms());
}

// Time and digest would give all three the same id, so the second is moved to now + 1 and the
// third to now + 2. The added time moves with the id.
TEST_F(ScanQueue, SameBytesQueuedInOneMillisecondGetIdsOfTheirOwn) {
  const std::uint64_t now = clock.wall_ms();
  ASSERT_TRUE(enqueue_scan(queue, "/scans/scan.pdf", "scan.pdf", digest('a'), 10));
  ASSERT_TRUE(enqueue_scan(queue, "/scans/scan (1).pdf", "scan (1).pdf", digest('a'), 10));
  ASSERT_TRUE(enqueue_scan(queue, "/scans/scan (2).pdf", "scan (2).pdf", digest('a'), 10));
  EXPECT_EQ(item(1).addedAt, now + 1);
  EXPECT_EQ(item(1).id, std::to_string(now + 1) + "-aaaaaaaaaaaa");
  EXPECT_EQ(item(2).id, std::to_string(now + 2) + "-aaaaaaaaaaaa");

  // The first lands; the second fails: the landed one stays landed and is not sent again.
  const auto first = take_next_scan(queue, now);
  mark_landed(queue, first->id, "b1", std::nullopt);
  // The second item's added time is now + 1, yet it is handed out at now: that time names the item
  // and does not hold it back.
  const auto second = take_next_scan(queue, now);
  ASSERT_EQ(second->path, "/scans/scan (1).pdf");
  mark_failed(queue, second->id, "no", true);
  // The note goes to the third item while its two near twins are landed and failed, which shows
  // that an id reaches one item only.
  set_scan_note(queue, item(2).id, "Sending…");
  EXPECT_EQ(item(0).state, ItemState::landed);
  EXPECT_EQ(item(1).state, ItemState::failed);
  EXPECT_EQ(item(2).note, "Sending…");
  EXPECT_EQ(item(0).note, std::nullopt);
  retry_failed_scan(queue, second->id);
  EXPECT_EQ(item(1).state, ItemState::waiting);
  // The retried item comes before the third, which has been waiting all along, because it kept its
  // place.
  EXPECT_EQ(take_next_scan(queue, now)->path, "/scans/scan (1).pdf");
}

TEST(MakeIdsUnique, GivesALaterItemWithATakenIdALaterTime) {
  auto with = [](std::string id, std::uint64_t at, std::string digest) {
    QueueItem i;
    i.id = std::move(id), i.addedAt = at, i.digest = std::move(digest);
    return i;
  };
  // The second item cannot stay at 5 and cannot take 6 either, as the third item already has
  // 6-abc, so it becomes 7-abc. Ids further down the list count as taken too, and their holders
  // keep them.
  Stored s{{with("5-abc", 5, "abc"), with("5-abc", 5, "abc"), with("6-abc", 6, "abc"), with("x", 1, "d")}, {}, {}};
  make_ids_unique(s);
  std::vector<std::pair<std::string, std::uint64_t>> ids;
  for (const auto& i : s.items) ids.emplace_back(i.id, i.addedAt);
  EXPECT_EQ(ids, (std::vector<std::pair<std::string, std::uint64_t>>{{"5-abc", 5}, {"7-abc", 7}, {"6-abc", 6}, {"x", 1}}));
}

// A history for the first item, then a second offer and whether the queue should accept it.
struct OfferCase {
  const char* name;
  // Runs after "/scans/a.pdf" with content 'a' was queued as the first item.
  std::function<void(QueueState&, std::uint64_t now)> before;
  std::string path;
  char content;
  bool queued;
};

class OfferingAgain : public ScanQueue, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferingAgain, QueuesOnlyWhatTheQueueDoesNotKnow) {
  ASSERT_TRUE(enqueue_scan(queue, "/scans/a.pdf", "a.pdf", digest('a'), 10));
  GetParam().before(queue, clock.wall_ms());
  // Counted after the history has run, because clearing may already have removed the first item.
  const auto before = stored().items.size();
  EXPECT_EQ(enqueue_scan(queue, GetParam().path, "x.pdf", digest(GetParam().content), 10), GetParam().queued);
  EXPECT_EQ(stored().items.size(), before + (GetParam().queued ? 1 : 0));
}

std::string first_id(QueueState& q) { return queue_snapshot(q).at(0).id; }
void take(QueueState& q, std::uint64_t now) { take_next_scan(q, now); }

// An offer is refused when its path and digest together match a listed item or a remembered sent
// file. Clearing drops the item but not the memory, so a cleared failure is accepted again while a
// cleared landing is not; forgetting lifts that as well. A match of only the path or only the
// content does not refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, OfferingAgain,
    ::testing::Values(
        OfferCase{"waiting", [](QueueState&, std::uint64_t) {}, "/scans/a.pdf", 'a', false},
        OfferCase{"sending", take, "/scans/a.pdf", 'a', false},
        OfferCase{"failed_without_retry",
                  [](QueueState& q, std::uint64_t now) {
                    take(q, now);
                    mark_failed(q, first_id(q), "no", false);
                  },
                  "/scans/a.pdf", 'a', false},
        OfferCase{"failed_then_cleared",
                  [](QueueState& q, std::uint64_t now) {
                    take(q, now);
                    mark_failed(q, first_id(q), "no", false);
                    clear_finished_items(q);
                  },
                  "/scans/a.pdf", 'a', true},
        OfferCase{"landed_and_remembered",
                  [](QueueState& q, std::uint64_t now) {
                    take(q, now);
                    mark_landed(q, first_id(q), "b1", std::nullopt);
                  },
                  "/scans/a.pdf", 'a', false},
        OfferCase{"landed_then_cleared_still_remembered",
                  [](QueueState& q, std::uint64_t now) {
                    take(q, now);
                    mark_landed(q, first_id(q), "b1", std::nullopt);
                    clear_finished_items(q);
                  },
                  "/scans/a.pdf", 'a', false},
        OfferCase{"landed_then_forgotten",
                  [](QueueState& q, std::uint64_t now) {
                    take(q, now);
                    mark_landed(q, first_id(q), "b1", std::nullopt);
                    forget_sent_files(q);
                  },
                  "/scans/a.pdf", 'a', true},
        OfferCase{"new_content_same_path", [](QueueState&, std::uint64_t) {}, "/scans/a.pdf", 'b', true},
        OfferCase{"same_content_other_name", [](QueueState&, std::uint64_t) {}, "/scans/copy.pdf", 'a', true}),
    [](const auto& named_case) { return std::string(named_case.param.name); });

TEST_F(ScanQueue, ADueFailedItemGoesBeforeAWaitingOneBehindIt) {
  const std::string failed = send("/scans/a.pdf");
  mark_failed(queue, failed, "offline", true);  // due in 30 s
  ASSERT_TRUE(enqueue_scan(queue, "/scans/b.pdf", "b.pdf", digest('b'), 10));
  const std::uint64_t now = clock.wall_ms();

  // One millisecond before the retry time the failed item is passed over, though it stands first.
  auto early = take_next_scan(queue, now + 29'999);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->path, "/scans/b.pdf") << "not due yet: the waiting item goes";

  // The retry time itself already counts as due. Taking the item clears its reason and its retry
  // time.
  auto due = take_next_scan(queue, now + 30'000);
  ASSERT_TRUE(due);
  EXPECT_EQ(due->id, failed);
  EXPECT_EQ(due->state, ItemState::sending);
  EXPECT_EQ(due->reason, std::nullopt);
  EXPECT_EQ(due->retryAt, std::nullopt);
  EXPECT_EQ(due->attempts, 1u) << "attempts stay until a retry by hand";
  // Both items are now sending, so there is nothing left to hand out.
  EXPECT_EQ(take_next_scan(queue, now + 30'000), std::nullopt);
}

TEST_F(ScanQueue, NextRetryDelayLooksAtFailedItemsWithATimeOnly) {
  ASSERT_TRUE(enqueue_scan(queue, "/scans/w.pdf", "w.pdf", digest('w'), 1));
  EXPECT_EQ(next_retry_delay(queue, clock.wall_ms()), std::nullopt);
  // Emptied so that the next send takes its own item; w.pdf would otherwise be first in line.
  queue.stored.write({});
  const std::string id = send("/scans/a.pdf");
  mark_failed(queue, id, "offline", true);
  const std::uint64_t now = clock.wall_ms();
  // The retry is due 30,000 ms after the failure, and 10,000 of them have passed.
  EXPECT_EQ(next_retry_delay(queue, now + 10'000), 20'000u);
  // The times are unsigned, so a plain subtraction would wrap round to a huge wait.
  EXPECT_EQ(next_retry_delay(queue, now + 90'000), 0u) << "a time already passed counts as 0";
}

TEST_F(ScanQueue, RetryableFailuresBackOffThenStopUntilARetryByHand) {
  const std::string id = send("/scans/a.pdf");
  // Fails the item again without taking it first, which mark_failed allows, and turns the stored
  // retry time into a delay from now.
  auto fail_once = [&] {
    mark_failed(queue, id, "The server did not answer.", true);
    const auto it = item(0);
    EXPECT_EQ(it.state, ItemState::failed);
    EXPECT_EQ(it.reason, "The server did not answer.");
    EXPECT_EQ(it.finishedAt, clock.wall_ms());
    return it.retryAt ? std::optional<std::uint64_t>(*it.retryAt - clock.wall_ms()) : std::nullopt;
  };
  // The delays after the first to the fifth failure: 30 seconds, 2, 10 and 30 minutes, then none.
  const std::optional<std::uint64_t> table[] = {30'000, 120'000, 600'000, 1'800'000, std::nullopt};
  for (std::size_t n = 0; n < std::size(table); ++n) {
    EXPECT_EQ(fail_once(), table[n]) << "failure " << n + 1;
    EXPECT_EQ(item(0).attempts, n + 1);
    // Moving the clock shows that each delay is counted from its own failure and not from the
    // first.
    clock.advance(1s);
  }

  // A retry by hand sets the attempts back to 0, which is why the next failure waits 30 seconds
  // again.
  retry_failed_scan(queue, id);
  EXPECT_EQ(item(0).state, ItemState::waiting);
  EXPECT_EQ(item(0).attempts, 0u);
  EXPECT_EQ(item(0).finishedAt, std::nullopt);
  EXPECT_EQ(item(0).reason, std::nullopt);
  take_next_scan(queue, clock.wall_ms());
  EXPECT_EQ(fail_once(), 30'000u) << "the whole table applies again";

  // This is the second failure since the retry and would wait two minutes, but one marked as not
  // retryable gets no time at all.
  mark_failed(queue, id, "The server refused the file.", false);
  EXPECT_EQ(item(0).retryAt, std::nullopt) << "not retryable";
}

TEST_F(ScanQueue, TheOpenBatchStaysOpenForTenMinutesAfterTheLastLanding) {
  mark_landed(queue, send("/scans/a.pdf", 'a'), "batch-1", 2);
  const std::uint64_t landed = clock.wall_ms();
  // The last millisecond of the ten minutes still belongs to the batch.
  EXPECT_EQ(open_batch_id(queue, landed + 600'000), "batch-1");
  EXPECT_EQ(open_batch_id(queue, landed + 600'001), std::nullopt);
  // Happens when the clock is set back after a landing; unsigned times would otherwise make the
  // age enormous.
  EXPECT_EQ(open_batch_id(queue, landed - 5), "batch-1") << "a landing in the future counts as now";
  EXPECT_TRUE(stored().batch) << "running out does not remove it";

  mark_landed(queue, send("/scans/b.pdf", 'b'), "batch-1", std::nullopt);
  // The same batch id adds to the count; the new id further down starts again at 1.
  EXPECT_EQ(stored().batch->files, 2u);
  mark_landed(queue, send("/scans/c.pdf", 'c'), "batch-2", std::nullopt);
  EXPECT_EQ(stored().batch->files, 1u);
  EXPECT_EQ(stored().batch->id, "batch-2");
  // The landing finds no item and so no path to remember: the batch goes from 1 to 2 files while
  // sent stays at three.
  mark_landed(queue, "no such id", "batch-2", std::nullopt);
  EXPECT_EQ(stored().batch->files, 2u) << "an unknown id still moves the batch on";
  EXPECT_EQ(stored().sent.size(), 3u);
}

// The memory is filled to its limit, so one landing must push out exactly one entry. That entry is
// chosen by its time and not by its place in the map.
TEST_F(ScanQueue, LandingRemembersTheFileAndTheOldestEntryMakesRoom) {
  queue.stored.with([](Stored& s) {
    for (std::uint64_t i = 0; i < kMaxSentFiles; ++i) {
      // The oldest stands in the middle of the paths' order.
      s.sent["/old/" + std::to_string(i)] = SentFile{"d", i == 2500 ? 1 : 1000 + i};
    }
  });
  const std::string id = send("/scans/new.pdf");
  // The size stays at the limit: the new path comes in and /old/2500, with time 1, goes.
  mark_landed(queue, id, "batch-1", 3);
  const Stored s = stored();
  EXPECT_EQ(s.sent.size(), kMaxSentFiles);
  EXPECT_FALSE(s.sent.contains("/old/2500"));
  EXPECT_EQ(s.sent.at("/scans/new.pdf"), (SentFile{digest('a'), clock.wall_ms()}));
  EXPECT_EQ(s.items.at(0).batchId, "batch-1");
  EXPECT_EQ(s.items.at(0).pages, 3u);
  EXPECT_EQ(s.items.at(0).state, ItemState::landed);
}

// One way to finish an item, so that the same limit is checked for each.
struct EndCase {
  const char* name;
  std::function<void(QueueState&, const std::string& id)> end;
};

class FinishedLimit : public ScanQueue, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FinishedLimit, KeepsTwoHundredFinishedItemsDroppingTheFirst) {
  send("/scans/front.pdf", 'f');  // stays sending
  // Written straight into the store, since two hundred real landings would also change the batch
  // and the sent files.
  queue.stored.with([](Stored& s) {
    for (int i = 0; i < 200; ++i) {
      QueueItem done;
      done.id = "done-" + std::to_string(i);
      // Alternates the two finished states to show that they share one limit. The failed ones have
      // no retry time, so the send below passes them by.
      done.state = i % 2 ? ItemState::landed : ItemState::failed;
      s.items.push_back(done);
    }
  });
  const std::string id = send("/scans/last.pdf");
  ASSERT_TRUE(enqueue_scan(queue, "/scans/behind.pdf", "b", digest('b'), 1));
  GetParam().end(queue, id);
  const auto items = stored().items;
  // Ending the last item makes 201 finished ones, so done-0 goes. The 200 left, the sending one in
  // front and the waiting one behind make 202.
  ASSERT_EQ(items.size(), 202u);
  EXPECT_EQ(items.at(0).path, "/scans/front.pdf") << "unfinished items are never dropped";
  EXPECT_EQ(items.at(1).id, "done-1") << "the first finished item went";
  EXPECT_EQ(items.back().path, "/scans/behind.pdf");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FinishedLimit,
    ::testing::Values(
        EndCase{"landing", [](QueueState& q, const std::string& id) { mark_landed(q, id, "b", std::nullopt); }},
        EndCase{"failing", [](QueueState& q, const std::string& id) { mark_failed(q, id, "no", true); }},
        EndCase{"failing_unknown_id",
                [](QueueState& q, const std::string& id) {
                  mark_failed(q, id, "no", true);
                  // A failure for an unknown id finishes nothing, so no second item may be
                  // dropped.
                  mark_failed(q, "no such id", "no", true);
                }}),
    [](const auto& named_case) { return std::string(named_case.param.name); });

// Two reasons keep a failed item beyond the limit: kTakenWithoutBatch and kInterruptedReason. Were
// such an item dropped, its file would count as unknown and be queued again, though the service
// may already hold it. Other failures may go, and the folder can then offer them anew.
TEST_F(ScanQueue, AFileTheServiceMayHoldStaysListedPastTheLimitUntilClearedAndAnyOtherFailureGoesAndIsOfferedAgain) {
  // The service took these whole and named no batch, or the program closed while they went up.
  const auto taken = send("/scans/taken.pdf", 'a');
  // The reason text is what marks the item as one to keep, so it has to be this constant exactly.
  mark_failed(queue, taken, std::string(kTakenWithoutBatch), false);
  mark_failed(queue, send("/scans/interrupted.pdf", 'e'), std::string(kInterruptedReason), false);
  // These it does not hold: one waits for its retry, one it refused, one ran out of retries.
  mark_failed(queue, send("/scans/busy.pdf", 'b'), "503", true);
  mark_failed(queue, send("/scans/refused.pdf", 'f'), "This batch is being reviewed; add files once it is done.", false);
  const auto exhausted = send("/scans/exhausted.pdf", 'g');
  // The fifth failure finds no delay left in the table, so the item ends without a retry time like
  // a refused one.
  for (int attempt = 0; attempt < 5; ++attempt) mark_failed(queue, exhausted, "500", true);
  ASSERT_EQ(stored().items.back().retryAt, std::nullopt) << "no retry is left after the fifth";
  queue.stored.with([](Stored& s) {
    for (int i = 0; i < 200; ++i) {
      QueueItem done;
      done.id = "done-" + std::to_string(i);
      done.state = ItemState::landed;
      s.items.push_back(done);
    }
  });
  mark_landed(queue, send("/scans/last.pdf", 'c'), "b", std::nullopt);
  const auto items = stored().items;
  // Of 206 items two are exempt, leaving 204 against a limit of 200. The first four of these go:
  // busy, refused, exhausted and done-0.
  ASSERT_EQ(items.size(), 202u) << "two kept beside two hundred";
  EXPECT_EQ(items.at(0).path, "/scans/taken.pdf");
  EXPECT_EQ(items.at(1).path, "/scans/interrupted.pdf");
  EXPECT_EQ(items.at(2).id, "done-1") << "the other failures and the first landing went";
  EXPECT_EQ(items.back().path, "/scans/last.pdf");

  // The kept ones still say what to do, and a new landing does not push them out either.
  mark_landed(queue, send("/scans/later.pdf", 'h'), "b", std::nullopt);
  EXPECT_EQ(item(0).reason, std::string(kTakenWithoutBatch));
  EXPECT_EQ(item(1).reason, std::string(kInterruptedReason));

  // Still listed with the same path and digest, so both offers are refused; the next three were
  // dropped and are accepted.
  EXPECT_FALSE(enqueue_scan(queue, "/scans/taken.pdf", "taken.pdf", digest('a'), 10));
  EXPECT_FALSE(enqueue_scan(queue, "/scans/interrupted.pdf", "interrupted.pdf", digest('e'), 10));
  EXPECT_TRUE(enqueue_scan(queue, "/scans/busy.pdf", "busy.pdf", digest('b'), 10));
  EXPECT_TRUE(enqueue_scan(queue, "/scans/refused.pdf", "refused.pdf", digest('f'), 10));
  EXPECT_TRUE(enqueue_scan(queue, "/scans/exhausted.pdf", "exhausted.pdf", digest('g'), 10));
  EXPECT_TRUE(enqueue_scan(queue, "/scans/taken.pdf", "taken.pdf", digest('d'), 10)) << "new bytes under its name are new";

  // Retry is the user's word that it is not there: the item goes up again.
  retry_failed_scan(queue, taken);
  EXPECT_EQ(item(0).state, ItemState::waiting);
  // Clearing is the user's too: after it, the folder offers the file again.
  clear_finished_items(queue);
  // The item is gone and was never remembered as sent, so nothing refuses the offer any more.
  EXPECT_TRUE(enqueue_scan(queue, "/scans/interrupted.pdf", "interrupted.pdf", digest('e'), 10));
}

// The landed file leaves the list but stays in the sent memory.
TEST_F(ScanQueue, ClearingRemovesLandedAndFailedOnly) {
  mark_landed(queue, send("/scans/a.pdf", 'a'), "b", std::nullopt);
  mark_failed(queue, send("/scans/b.pdf", 'b'), "no", false);
  send("/scans/c.pdf", 'c');
  ASSERT_TRUE(enqueue_scan(queue, "/scans/d.pdf", "d", digest('d'), 1));
  clear_finished_items(queue);
  EXPECT_EQ(queue_counts(queue), (QueueCounts{1, 1, 0, 0}));
  EXPECT_EQ(item(0).path, "/scans/c.pdf");
  EXPECT_EQ(stored().sent.size(), 1u);
}

// Two items sharing an id, as a queue file written before ids were unique holds them.
TEST_F(ScanQueue, ChangesByIdReachTheFirstItemWithTheIdOnly) {
  // Set directly, because enqueue_scan and load_queue both give such items ids of their own.
  queue.stored.with([](Stored& s) {
    s.items.resize(2);
    for (auto& i : s.items) i.id = "same", i.state = ItemState::failed;
  });
  set_scan_note(queue, "same", "Uploading 2 pages");
  EXPECT_EQ(item(0).note, "Uploading 2 pages");
  EXPECT_EQ(item(1).note, std::nullopt);
  set_scan_note(queue, "same", std::nullopt);
  EXPECT_EQ(item(0).note, std::nullopt);
  // The second item is failed under the same id too, so its unchanged state shows that the search
  // stops at the first match.
  retry_failed_scan(queue, "same");
  EXPECT_EQ(item(0).state, ItemState::waiting);
  EXPECT_EQ(item(1).state, ItemState::failed);
}

// mark_interrupted works on a plain Stored and is handed the time, so it needs neither queue nor
// clock.
TEST(MarkInterrupted, AnItemLeftSendingFailsWithoutARetryTime) {
  Stored s;
  QueueItem sending;
  sending.state = ItemState::sending;
  sending.attempts = 2;
  sending.note = "Uploading";
  sending.retryAt = 5;
  QueueItem waiting;
  s.items = {sending, waiting};
  s.sent["/a"] = SentFile{"d", 1};
  const Stored untouched = s;
  mark_interrupted(s, 1234);

  // Starts from the sending item, so any field not listed below must come through unchanged.
  QueueItem want = sending;
  want.state = ItemState::failed;
  want.attempts = 3;
  want.note.reset();
  // Without a retry time the item is not sent again by itself; it waits for a retry by hand.
  want.retryAt.reset();
  want.finishedAt = 1234;
  want.reason = std::string(kInterruptedReason);
  EXPECT_EQ(s.items.at(0), want);
  EXPECT_EQ(s.items.at(1), untouched.items.at(1));
  EXPECT_EQ(s.sent, untouched.sent);
}

TEST_F(ScanQueue, ABrokenLockMakesTheQueueEmptyAndInert) {
  const std::string id = send("/scans/a.pdf");
  // Leaves an item, a batch and a sent file in the store, so the empty answers below come from the
  // break and not from an empty queue.
  mark_landed(queue, id, "b", std::nullopt);
  EXPECT_THROW(queue.stored.with([](Stored&) { throw std::runtime_error("holder failed"); }), std::runtime_error);

  EXPECT_FALSE(enqueue_scan(queue, "/scans/b.pdf", "b", digest('b'), 1));
  EXPECT_EQ(take_next_scan(queue, clock.wall_ms()), std::nullopt);
  EXPECT_EQ(next_retry_delay(queue, clock.wall_ms()), std::nullopt);
  EXPECT_EQ(open_batch_id(queue, clock.wall_ms()), std::nullopt);
  EXPECT_TRUE(queue_snapshot(queue).empty());
  EXPECT_EQ(queue_counts(queue), QueueCounts{});
  EXPECT_EQ(sent_remembered(queue), 0u);
  // These calls have no result to check; the test only asks that they return without throwing.
  mark_landed(queue, id, "b", std::nullopt);
  mark_failed(queue, id, "no", true);
  retry_all_failed_scans(queue);
  forget_sent_files(queue);
}

}  // namespace
}  // namespace pommeray::scan
