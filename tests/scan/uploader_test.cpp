// The uploader's passes and its loop: real files in a temporary folder, the real HTTP client
// against a loopback server, the page broker played by the test, time on a fake clock.
#include "scan/uploader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/fakes/fake_clock.h"
#include "base/strict_base64.h"
#include "scan/fakes/fake_shell_link.h"
#include "scan/page_jobs.h"
#include "scan/queue.h"
#include "scan/queue_file.h"
#include "scan/scan_file.h"
#include "tests/scan/batches_server.h"
#include "tests/support/files.h"

namespace pommeray::scan {

// Runs upload passes over real files and checks what each leaves on the queue item, what the
// loopback server received and how long the pass asks to sleep. The fixture owns the queue, the
// page jobs and the link that the code under test works on. A pass returns nullopt when it handled
// an item, even one that failed, and a duration when there was nothing to take. PDF tests run the
// pass on a second thread, because it waits there until the test answers its page job. The last
// tests run the loop itself and move it by the fake clock or the wake signal.
static void PrintTo(ItemState state, std::ostream* out) {
  constexpr const char* kNames[] = {"waiting", "sending", "landed", "failed"};
  *out << kNames[static_cast<int>(state)];
}

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t kClockStart = 1'700'000'000'000;

// Waits (in short naps, at most 10 s) until done() holds.
template <class F>
bool eventually(F done) {
  // Real time, not the fixture's clock: that one moves only when a test advances it, so it could
  // never end this wait.
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  // done() runs at least once and is not called again after it holds, so a condition that takes
  // something, as in take_job_when_queued, keeps what it took.
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Should a case stop early, the pass in the background is let go rather than left waiting for
// pages on a clock that never moves.
struct CancelOnExit {
  // Declare this after the future of the background pass. Locals are destroyed in reverse order,
  // so the job is cancelled first and the future's destructor, which blocks until the thread ends,
  // can then return.
  PageJobs& jobs;
  std::string id;
  ~CancelOnExit() { cancel_page_job(jobs, id); }
};

class Uploader : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together give each test its own folder, so tests run in parallel do not
    // delete each other's files.
    std::string leaf = "pommeray-uploader-" + std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized names contain slashes: "Table/UploaderRead" would make nested folders, and
    // becomes "Table-UploaderRead" here.
    for (char& c : leaf) c = c == '/' ? '-' : c;
    folder_ = fs::path(::testing::TempDir()) / leaf;
    // A run that was killed leaves its folder behind, and an old queue file in it would make
    // saved() true before anything was saved.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    // Tests start signed in; those about a missing server or token overwrite these values.
    link.set_server_url(server.origin());
    link.set_access_token("t-1");
    link.set_config_folder(folder_ / "config");
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path_of(const std::string& name) const { return (folder_ / name).string(); }

  // Puts the file in the folder and queues it as the watcher would.
  QueueItem queue_file(const std::string& name, const std::string& bytes) {
    testing::write_file(path_of(name), bytes);
    // Digest and size are taken from the bytes just written, so the file matches its queue entry
    // until a test changes it.
    EXPECT_TRUE(enqueue_scan(queue, path_of(name), name, sha256_hex(bytes), bytes.size()));
    return queue_snapshot(queue).back();
  }

  QueueItem only_item() const {
    const auto items = queue_snapshot(queue);
    EXPECT_EQ(items.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty queue must be caught here: front() on an
    // empty vector is undefined.
    return items.empty() ? QueueItem{} : items.front();
  }

  UploadPass pass() { return upload_next(link, queue, jobs); }

  // A pass on a thread of its own, so that the test can play the page meanwhile.
  std::future<UploadPass> pass_in_background() {
    // With the deferred policy the pass would not start until get(), and the test would wait in
    // vain for its page job.
    return std::async(std::launch::async, [this] { return pass(); });
  }

  // The next job the page would take, once the pass has queued it.
  Json take_job_when_queued() {
    Json job;
    EXPECT_TRUE(eventually([&] {
      job = take_page_job(jobs);
      return !job.is_null();
    }));
    // Null after a timeout, so callers assert is_object() before they read fields such as the id.
    return job;
  }

  bool saved() const { return fs::exists(folder_ / "config" / kQueueFileName); }

  // Declared first because link and queue are built from it and must be destroyed before it.
  base::fakes::FakeClock clock{kClockStart};
  testing::BatchesServer server;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QueueState queue{clock};
  PageJobs jobs;

 private:
  fs::path folder_;
};

TEST_F(Uploader, SignedOutTakesNothingAndLooksAgainInAMinute) {
  // With an item waiting, the minute's sleep below can come only from being signed out, not from
  // an empty queue.
  queue_file("a.jpg", "jpeg");
  struct Case {
    const char* name;
    std::optional<std::string> server;
    std::optional<std::string> token;
  };
  for (const Case& c : {Case{"no server", std::nullopt, "t-1"}, Case{"no token", server.origin(), std::nullopt},
                        Case{"empty token", server.origin(), ""}}) {
    SCOPED_TRACE(c.name);
    link.set_server_url(c.server);
    link.set_access_token(c.token);
    EXPECT_EQ(pass(), UploadPass(60s));
    EXPECT_EQ(only_item().state, ItemState::waiting);
  }
  EXPECT_TRUE(server.seen().empty());
  EXPECT_TRUE(link.events().empty());
  EXPECT_FALSE(saved());
}

TEST_F(Uploader, AJpegLandsAloneWithoutAPageJob) {
  queue_file("photo.jpg", "jpeg bytes");

  EXPECT_EQ(pass(), std::nullopt);
  const QueueItem item = only_item();
  EXPECT_EQ(item.state, ItemState::landed);
  EXPECT_EQ(item.batchId, "b-1");
  EXPECT_EQ(item.pages, std::nullopt);
  EXPECT_EQ(item.note, std::nullopt);
  // The counter has not moved, so no page job was created at any point, not merely none left over.
  EXPECT_EQ(jobs.next_job.load(), 0u);
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].part_names(), (std::vector<std::string>{"name", "documents"}));
  EXPECT_EQ(seen[0].parts[1].filename, "photo.jpg");
  EXPECT_EQ(seen[0].parts[1].data, "jpeg bytes");
  // Taken, "Sending…", landed; the queue saved with the result.
  EXPECT_EQ(link.count_events(kQueueChangedEvent), 3u);
  // One tray refresh for each of the three change events.
  EXPECT_EQ(link.tray_refreshes(), 3);
  EXPECT_TRUE(saved());
  EXPECT_EQ(open_batch_id(queue, clock.wall_ms()), "b-1");

  // Nothing left: a minute's sleep.
  EXPECT_EQ(pass(), UploadPass(60s));
}

TEST_F(Uploader, AFailedSendIsRecordedWithItsSentence) {
  queue_file("photo.jpg", "jpeg bytes");
  server.answer({422, R"({"message":"The file is empty"})"});
  ::testing::internal::CaptureStderr();
  // A refused send still counts as a handled item, so the result is nullopt and not a sleep.
  EXPECT_EQ(pass(), std::nullopt);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[uploads] photo.jpg — The file is empty\n"), std::string::npos) << log;
  const QueueItem item = only_item();
  EXPECT_EQ(item.state, ItemState::failed);
  EXPECT_EQ(item.reason, "The file is empty");
  // The server's refusal is final: without a retry time the item is not picked up again by itself.
  EXPECT_EQ(item.retryAt, std::nullopt);
  EXPECT_TRUE(saved());
}

// ---- what is read is what goes up

struct ReadCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; all they get is the
  // path.
  void (*change)(const std::string& path);  // done to the file after it was queued
  std::string want_reason;
  bool want_retry;
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class UploaderRead : public Uploader, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(UploaderRead, AFileThatIsNotAsQueuedIsNotSent) {
  queue_file("scan.jpg", "jpeg as found");
  GetParam().change(path_of("scan.jpg"));

  EXPECT_EQ(pass(), std::nullopt);
  const QueueItem item = only_item();
  EXPECT_EQ(item.state, ItemState::failed);
  EXPECT_EQ(item.reason, GetParam().want_reason);
  // The attempt is counted although nothing reached the server.
  EXPECT_EQ(item.attempts, 1u);
  // The clock stands still during the test, so the time is exact: a first failure retries 30 s
  // later, at 1'700'000'030'000. A deleted file gets no retry.
  EXPECT_EQ(item.retryAt, GetParam().want_retry ? std::optional(kClockStart + 30'000) : std::nullopt);
  EXPECT_TRUE(server.seen().empty());
  EXPECT_EQ(jobs.next_job.load(), 0u);
  EXPECT_TRUE(saved());
}

// Only the deleted file is given up for good; changed content and a link may put themselves right,
// so both are tried again.
INSTANTIATE_TEST_SUITE_P(
    Table, UploaderRead,
    ::testing::Values(
        ReadCase{"DeletedBeforeItsPass", [](const std::string& path) { fs::remove(path); },
                 "scan.jpg is not in the folder any more, so there was nothing to send.", false},
        ReadCase{"ChangedAfterItWasQueued",
                 [](const std::string& path) { testing::write_file(path, "jpeg rewritten by the scanner"); },
                 "scan.jpg changed after it was found, so it was not sent; it goes up once it has settled again.", true},
        ReadCase{"TurnedIntoALink",
                 [](const std::string& path) {
                   // The link's target holds the very bytes that were queued, so size and digest
                   // would match and only the link itself can cause the failure.
                   testing::write_file(path + ".elsewhere", "jpeg as found");
                   // The original has to go first, since create_symlink fails on a path that
                   // exists.
                   fs::remove(path);
                   fs::create_symlink(path + ".elsewhere", path);
                 },
                 "Could not read scan.jpg: it is a symbolic link", true}),
    [](const auto& info) { return info.param.name; });

// ---- a PDF's pages

struct PagesCase {
  const char* name;
  std::optional<std::size_t> deliver;  // pages the page draws; none: it gives up
  // None means the PDF is expected to go up alone, in the "documents" part.
  std::optional<std::uint64_t> want_pages;
  // Empty means that no "[uploads]" line may appear at all.
  std::string want_log;
};
void PrintTo(const PagesCase& c, std::ostream* out) { *out << c.name; }

class UploaderPages : public Uploader, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(UploaderPages, ThePagesGoAlongWhenTheyAreFit) {
  const auto& c = GetParam();
  const std::string pdf = "%PDF-1.7 three pages";
  // The upper-case extension also shows that a PDF is recognised whatever the case of its name.
  queue_file("Scan.PDF", pdf);

  ::testing::internal::CaptureStderr();
  auto running = pass_in_background();
  const Json job = take_job_when_queued();
  ASSERT_TRUE(job.is_object());
  const CancelOnExit release{jobs, job["id"].get<std::string>()};
  EXPECT_EQ(job["name"], "Scan.PDF");
  EXPECT_EQ(job["pdf"], base::encode_base64(pdf));
  // The pass is now blocked on the job, so the item can be looked at halfway through.
  EXPECT_EQ(only_item().note, "Drawing the pages…");
  EXPECT_EQ(only_item().state, ItemState::sending);

  std::vector<std::string> images;
  if (c.deliver) {
    std::vector<std::string> encoded;
    for (std::size_t i = 1; i <= *c.deliver; ++i) {
      // Each page has its own text, so a swapped or repeated page would show when the parts are
      // compared.
      images.push_back("jpeg page " + std::to_string(i));
      encoded.push_back(base::encode_base64(images.back()));
    }
    EXPECT_TRUE(std::holds_alternative<Json>(deliver_pages(jobs, job["id"].get<std::string>(), encoded)));
  } else {
    EXPECT_TRUE(std::holds_alternative<Json>(fail_page_job(jobs, job["id"].get<std::string>(), "No renderer here.")));
  }
  ASSERT_EQ(running.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(running.get(), std::nullopt);
  // Read only after the pass has ended; earlier, its log line could still be missing.
  const std::string log = ::testing::internal::GetCapturedStderr();

  const QueueItem item = only_item();
  // In all three cases the PDF lands: failing to get usable pages costs the pages, not the upload.
  EXPECT_EQ(item.state, ItemState::landed);
  EXPECT_EQ(item.pages, c.want_pages);
  if (c.want_log.empty()) {
    EXPECT_EQ(log.find("[uploads]"), std::string::npos) << log;
  } else {
    EXPECT_NE(log.find(c.want_log + "\n"), std::string::npos) << log;
  }
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  std::vector<std::string> want_names{"name"};
  if (c.want_pages) {
    want_names.insert(want_names.end(), {"file", "pageCount"});
    // Adds the same name once per page: five pages give name, file, pageCount and five times
    // pages, eight parts in all.
    want_names.insert(want_names.end(), *c.want_pages, "pages");
  } else {
    want_names.push_back("documents");
  }
  EXPECT_EQ(seen[0].part_names(), want_names);
  EXPECT_EQ(seen[0].parts[1].data, pdf);
  if (c.want_pages) {
    // Pages follow the three leading parts, so page 1 is at index 3 and page 5 at index 7.
    for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ(seen[0].parts[3 + i].data, images[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UploaderPages,
    ::testing::Values(PagesCase{"FivePagesGoAlong", 5, 5, ""},
                      PagesCase{"NinePagesAreTooMany", 9, std::nullopt,
                                "[uploads] Scan.PDF was drawn into pages the server would refuse; sending it alone"},
                      PagesCase{"ThePageGaveUp", std::nullopt, std::nullopt,
                                "[uploads] Scan.PDF went up without pages — No renderer here."}),
    [](const auto& info) { return info.param.name; });

TEST_F(Uploader, APdfPastTheDrawingLimitGoesAloneWithoutAJob) {
  // One byte over the limit, the smallest size that skips the drawing.
  queue_file("big.pdf", std::string(kMaxDrawnPdfBytes + 1, 'p'));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pass(), std::nullopt);
  // Going alone because of its size is an ordinary outcome and logs nothing, unlike a page that
  // gave up.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("[uploads]"), std::string::npos);
  EXPECT_EQ(jobs.next_job.load(), 0u);
  EXPECT_EQ(only_item().state, ItemState::landed);
  ASSERT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(server.seen()[0].part_names(), (std::vector<std::string>{"name", "documents"}));

  // At the limit itself the pages are still asked for.
  clear_finished_items(queue);
  queue_file("limit.pdf", std::string(kMaxDrawnPdfBytes, 'p'));
  auto running = pass_in_background();
  const Json job = take_job_when_queued();
  ASSERT_TRUE(job.is_object());
  const CancelOnExit release{jobs, job["id"].get<std::string>()};
  EXPECT_EQ(job["name"], "limit.pdf");
  // Any answer will do to let the pass finish; that the job was queued is what this half checks.
  fail_page_job(jobs, job["id"].get<std::string>(), "Not today.");
  ASSERT_EQ(running.wait_for(10s), std::future_status::ready);
}

// ---- how long it sleeps

TEST_F(Uploader, SleepsUntilTheNextRetryButNeverMoreThanAMinute) {
  struct Case {
    const char* name;
    std::uint64_t retry_in;
    std::chrono::milliseconds want;
  };
  // The sleep is the smaller of the time to the retry and a minute: 45'000 ms gives 45 s, 600'000
  // ms is cut to 60 s. At 0 the item is taken, so that case's duration is not compared.
  for (const Case& c : {Case{"45 s away", 45'000, 45s}, Case{"10 min away", 600'000, 60s}, Case{"due now", 0, 0ms}}) {
    SCOPED_TRACE(c.name);
    QueueItem failed;
    failed.id = "1-abc";
    failed.path = path_of("gone.pdf");
    failed.name = "gone.pdf";
    failed.state = ItemState::failed;
    failed.attempts = 1;
    failed.retryAt = clock.wall_ms() + c.retry_in;
    // Replaces the whole stored queue, so each round starts with this one item whatever the last
    // round did to it.
    queue.stored.write(Stored{{failed}, {}, std::nullopt});
    if (c.retry_in > 0) {
      EXPECT_EQ(pass(), UploadPass(c.want));
      EXPECT_EQ(only_item().state, ItemState::failed);
    } else {
      // No file exists at that path, but the pass still handles the item, and nullopt shows that
      // it was picked.
      EXPECT_EQ(pass(), std::nullopt);  // taken at once
    }
  }
}

// ---- the loop

TEST_F(Uploader, StartsOnlyOnce) {
  // The jthread must stay alive for the whole test: its destructor asks the loop to stop and joins
  // it, and the second start has to meet a running one.
  std::jthread first = start_uploader(link, queue, jobs);
  EXPECT_TRUE(first.joinable());
  ::testing::internal::CaptureStderr();
  std::jthread second = start_uploader(link, queue, jobs);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[uploads] already sending; not starting a second uploader\n");
  EXPECT_FALSE(second.joinable());
}

TEST_F(Uploader, TheLoopSleepsUntilTheRetryIsDue) {
  const std::string bytes = "jpeg bytes";
  testing::write_file(path_of("photo.jpg"), bytes);
  QueueItem failed;
  failed.id = "1-abc";
  failed.path = path_of("photo.jpg");
  failed.name = "photo.jpg";
  // Must match the file, or the retry would fail as changed instead of landing.
  failed.digest = sha256_hex(bytes);
  failed.size = bytes.size();
  failed.state = ItemState::failed;
  failed.attempts = 1;
  failed.retryAt = kClockStart + 45'000;
  queue.stored.write(Stored{{failed}, {}, std::nullopt});

  std::jthread loop = start_uploader(link, queue, jobs);
  // Wait until the loop is asleep before moving the clock; otherwise it might work out its sleep
  // from the later time.
  ASSERT_TRUE(clock.await_sleepers(1));
  // One second short of the 45 s, so the item must still be failed; the next second makes it due.
  clock.advance(44s);
  EXPECT_EQ(only_item().state, ItemState::failed);
  clock.advance(1s);
  EXPECT_TRUE(eventually([&] { return only_item().state == ItemState::landed; }));
  // Then it sleeps again, a minute this time.
  ASSERT_TRUE(clock.await_sleepers(1));
  // A single request shows that nothing was sent before the retry was due.
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(Uploader, AWakeUpEndsTheSleepAtOnce) {
  // Signed out, the loop goes into its one-minute sleep without touching the queue.
  link.set_access_token(std::nullopt);
  std::jthread loop = start_uploader(link, queue, jobs);
  ASSERT_TRUE(clock.await_sleepers(1));

  link.set_access_token("t-1");
  queue_file("a.jpg", "jpeg");
  queue_file("b.jpg", "jpeg too");
  // Token and files are in place before the signal, so the woken pass finds them. The clock is
  // never advanced here, so only the signal can end the sleep.
  queue.wake.signal();
  // Both go up on the one wake-up: after a pass that handled an item the next starts at once.
  EXPECT_TRUE(eventually([&] {
    const auto items = queue_snapshot(queue);
    return items.size() == 2 && items[0].state == ItemState::landed && items[1].state == ItemState::landed;
  }));
  EXPECT_EQ(server.seen().size(), 2u);
}

}  // namespace
}  // namespace pommeray::scan
