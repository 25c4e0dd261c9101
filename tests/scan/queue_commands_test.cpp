// The scanner page's queue commands: the view they answer, what each changes, and that the
// PIN lock stops the changing ones before they touch anything.
#include "scan/queue_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/fakes/fake_clock.h"
#include "scan/fakes/fake_shell_link.h"
#include "scan/queue.h"
#include "scan/queue_file.h"
#include "scan/watch_status.h"

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the scanner page's commands on a real QueueState and WatcherState, with a fake clock and a
// fake shell link that records events and tray refreshes. fill() changes the queue through the
// queue functions and not through the commands, so nothing is saved, announced or woken before the
// command under test runs. Each test then looks for the effects where they would show: in the
// stores, in the returned view, at the link, on the two wakes and in the config folder.
class QueueCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests in one process share
    // the path, so it is emptied before and after each.
    folder_ = fs::temp_directory_path() / ("queue-commands-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    link_.set_config_folder(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A queue of one item in each state, a remembered file and an open batch.
  void fill() {
    // Takes the item right after queuing it, which yields this very item only because nothing
    // ahead of it waits or is due. The clock stands still in fill(), so the retry time of
    // failed2.pdf is never reached.
    auto add = [&](const std::string& name, char c) {
      EXPECT_TRUE(enqueue_scan(queue_, "/s/" + name, name, std::string(64, c), 1));
      return take_next_scan(queue_, clock_.wall_ms()).value_or(QueueItem{}).id;
    };
    // Landing also remembers the file and opens batch-1; the expected sentRemembered of 1 and the
    // batch id come from here.
    mark_landed(queue_, add("landed.pdf", 'l'), "batch-1", std::nullopt);
    mark_failed(queue_, add("failed.pdf", 'f'), "offline", false);
    // One failure without and one with a retry time, so that a retry of all has both kinds to put
    // back.
    mark_failed(queue_, add("failed2.pdf", 'g'), "offline", true);
    add("sending.pdf", 's');
    ASSERT_TRUE(enqueue_scan(queue_, "/s/waiting.pdf", "waiting.pdf", std::string(64, 'w'), 1));
    watcher_.status.write(WatchStatus{5, true, "Watching. 1 file in the folder.", 1});
    watcher_.seen.write({{"/s/new.pdf", SeenFile{1, 2, 3}}});
  }
  std::vector<ItemState> states() const {
    std::vector<ItemState> out;
    for (const auto& item : queue_snapshot(queue_)) out.push_back(item.state);
    return out;
  }
  // A wait of zero only asks, so a wake that never came gives false and does not hang the test.
  bool uploader_woken() { return queue_.wake.wait_for(0ms) == base::Wake::signalled; }
  bool watcher_woken() { return watcher_.wake.wait_for(0ms) == base::Wake::signalled; }

  fs::path folder_;
  // The clock is declared before the link, the queue and the watcher because they are built from
  // it, and members are initialised in this order.
  base::fakes::FakeClock clock_;
  fakes::FakeShellLink link_{clock_, platform::HttpClient::build()};
  QueueState queue_{clock_};
  WatcherState watcher_{clock_};
};

TEST_F(QueueCommands, TheViewGathersTheQueueTheWatchAndTheSignIn) {
  fill();
  link_.set_watch_settings({"/s", true});
  link_.set_server_url("https://office.example/");
  link_.set_access_token("token");
  const Json view = load_scan_queue(link_, queue_, watcher_);

  std::vector<std::string> keys;
  for (const auto& [key, value] : view.items()) keys.push_back(key);
  // Comparing vectors checks the order of the keys as well as their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"items", "counts", "watching", "folder", "status", "serverUrl", "signedIn",
                                            "batchId", "sentRemembered"}));
  ASSERT_EQ(view["items"].size(), 5u);
  EXPECT_EQ(view["items"][0].size(), 14u);
  EXPECT_EQ(view["items"][4]["reason"], nullptr) << "absent values are null";
  // The text is compared, so the order of the keys counts here too. The two failures are the one
  // with a retry time and the one without.
  EXPECT_EQ(view["counts"].dump(), R"({"waiting":1,"sending":1,"landed":1,"failed":2})");
  EXPECT_EQ(view["watching"], true);
  EXPECT_EQ(view["folder"], "/s");
  EXPECT_EQ(view["status"].dump(), R"({"at":5,"ok":true,"message":"Watching. 1 file in the folder.","files":1})");
  EXPECT_EQ(view["serverUrl"], "https://office.example/");
  EXPECT_EQ(view["signedIn"], true);
  EXPECT_EQ(view["batchId"], "batch-1");
  EXPECT_EQ(view["sentRemembered"], 1);

  // One millisecond past the ten minutes a batch stays open after its last landing.
  clock_.advance(600'001ms);
  EXPECT_EQ(load_scan_queue(link_, queue_, watcher_)["batchId"], nullptr) << "the batch ran out";
}

TEST_F(QueueCommands, SignedInNeedsATokenThatIsNotEmpty) {
  const std::pair<std::optional<std::string>, bool> cases[] = {{std::nullopt, false}, {"", false}, {"t", true}};
  for (const auto& [token, signed_in] : cases) {
    // Each case overwrites the token on the same link, so the view has to read it anew at every
    // call.
    link_.set_access_token(token);
    EXPECT_EQ(load_scan_queue(link_, queue_, watcher_)["signedIn"], signed_in) << token.value_or("(none)");
  }
}

// The watching flag is reported as it is set, even when there is no folder to watch.
TEST_F(QueueCommands, AnEmptyQueueWithoutFolderOrStatusIsShownAsSuch) {
  link_.set_watch_settings({std::nullopt, true});
  EXPECT_EQ(load_scan_queue(link_, queue_, watcher_).dump(),
            R"({"items":[],"counts":{"waiting":0,"sending":0,"landed":0,"failed":0},"watching":true,)"
            R"("folder":null,"status":null,"serverUrl":null,"signedIn":false,"batchId":null,"sentRemembered":0})");
}

TEST_F(QueueCommands, WhileLockedTheChangingCommandsRefuseAndTouchNothing) {
  fill();
  link_.set_locked(true);
  const Stored before = queue_.stored.read_or({});
  // The first command aims at a failed item, which an unlocked retry would change, so an unchanged
  // store is due to the lock.
  const std::pair<const char*, std::function<CommandResult()>> commands[] = {
      {"retry one", [&] { return retry_scan_item(link_, queue_, watcher_, queue_snapshot(queue_)[1].id); }},
      {"retry all", [&] { return retry_scan_item(link_, queue_, watcher_, std::nullopt); }},
      {"clear", [&] { return clear_finished_scans(link_, queue_, watcher_); }},
      {"forget", [&] { return forget_sent_scans(link_, queue_, watcher_); }},
  };
  for (const auto& [name, run] : commands) {
    // A refusal is a std::string, while success is Json(nullptr).
    EXPECT_EQ(run(), CommandResult(std::string("Vantrelle is locked on this computer. Enter the PIN first."))) << name;
  }
  EXPECT_EQ(queue_.stored.read_or({}), before);
  EXPECT_TRUE(watch_status(watcher_));
  EXPECT_TRUE(link_.events().empty());
  EXPECT_EQ(link_.tray_refreshes(), 0);
  EXPECT_FALSE(fs::exists(*queue_file_path(link_)));
  EXPECT_FALSE(uploader_woken());
  EXPECT_FALSE(watcher_woken());
  EXPECT_EQ(load_scan_queue(link_, queue_, watcher_)["items"].size(), 5u) << "the view still answers";
}

// The failed items at places 1 and 2 become waiting where they stand; the order of the queue does
// not change.
TEST_F(QueueCommands, RetryWithoutIdPutsEveryFailedItemBack) {
  fill();
  EXPECT_EQ(retry_scan_item(link_, queue_, watcher_, std::nullopt), CommandResult(Json(nullptr)));
  EXPECT_EQ(states(), (std::vector{ItemState::landed, ItemState::waiting, ItemState::waiting, ItemState::sending,
                                   ItemState::waiting}));
  for (const auto& item : queue_snapshot(queue_)) {
    if (item.state == ItemState::waiting) {
      EXPECT_EQ(item.attempts, 0u);
    }
  }
  EXPECT_TRUE(fs::exists(*queue_file_path(link_))) << "saved";
  EXPECT_TRUE(uploader_woken());
  EXPECT_EQ(link_.events(), std::vector<std::string>{"scan://queue-changed"});
  EXPECT_EQ(link_.tray_refreshes(), 1);
}

// An id that names a landed item is no error: the store stays equal, yet the page is told once.
TEST_F(QueueCommands, RetryOfAnItemThatIsNotFailedChangesNothingButStillAnnounces) {
  fill();
  const Stored before = queue_.stored.read_or({});
  EXPECT_EQ(retry_scan_item(link_, queue_, watcher_, queue_snapshot(queue_)[0].id), CommandResult(Json(nullptr)));
  EXPECT_EQ(queue_.stored.read_or({}), before);
  EXPECT_EQ(link_.count_events("scan://queue-changed"), 1u);

  // Only the item at place 1 goes back; the other failed one shows that an id limits the retry.
  retry_scan_item(link_, queue_, watcher_, queue_snapshot(queue_)[1].id);
  EXPECT_EQ(states(), (std::vector{ItemState::landed, ItemState::waiting, ItemState::failed, ItemState::sending,
                                   ItemState::waiting}));
}

// Three of the five items go, but the landed file stays remembered, so clearing does not offer it
// again. Clearing adds nothing to send, hence no wake.
TEST_F(QueueCommands, ClearingLeavesSendingAndWaitingItemsWithoutWakingTheUploader) {
  fill();
  EXPECT_EQ(clear_finished_scans(link_, queue_, watcher_), CommandResult(Json(nullptr)));
  EXPECT_EQ(states(), (std::vector{ItemState::sending, ItemState::waiting}));
  EXPECT_EQ(sent_remembered(queue_), 1u);
  EXPECT_FALSE(uploader_woken());
  EXPECT_EQ(link_.events(), std::vector<std::string>{"scan://queue-changed"});
  EXPECT_EQ(link_.tray_refreshes(), 1);
  EXPECT_TRUE(fs::exists(*queue_file_path(link_)));
}

TEST_F(QueueCommands, ForgettingResetsTheMemoryTheBatchAndTheWatcher) {
  fill();
  EXPECT_EQ(forget_sent_scans(link_, queue_, watcher_), CommandResult(Json(nullptr)));
  const Json view = load_scan_queue(link_, queue_, watcher_);
  EXPECT_EQ(view["sentRemembered"], 0);
  EXPECT_EQ(view["batchId"], nullptr);
  EXPECT_EQ(view["status"], nullptr);
  EXPECT_EQ(view["items"].size(), 5u) << "items are not touched";
  // The fallback is not empty on purpose: a store that could not be read would give it back and
  // fail the check.
  EXPECT_TRUE(watcher_.seen.read_or({{"x", {}}}).empty());
  EXPECT_TRUE(watcher_woken());
  EXPECT_FALSE(uploader_woken());
  EXPECT_EQ(link_.events(), std::vector<std::string>{"scan://queue-changed"});
  EXPECT_EQ(link_.tray_refreshes(), 1);
  EXPECT_TRUE(fs::exists(*queue_file_path(link_)));
}

TEST_F(QueueCommands, WithTheQueueLockBrokenTheViewIsEmptyAndCommandsStillAnswer) {
  fill();
  // An exception thrown inside with() leaves the store broken, and later reads get their fallback.
  EXPECT_THROW(queue_.stored.with([](Stored&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  const Json view = load_scan_queue(link_, queue_, watcher_);
  EXPECT_EQ(view["items"], Json::array());
  EXPECT_EQ(view["counts"].dump(), R"({"waiting":0,"sending":0,"landed":0,"failed":0})");
  EXPECT_EQ(view["batchId"], nullptr);
  EXPECT_EQ(view["sentRemembered"], 0);
  EXPECT_EQ(retry_scan_item(link_, queue_, watcher_, std::nullopt), CommandResult(Json(nullptr)));
  // The retry found nothing to change but still answers, wakes and announces.
  EXPECT_TRUE(uploader_woken());
  EXPECT_EQ(link_.count_events("scan://queue-changed"), 1u);
  EXPECT_FALSE(fs::exists(*queue_file_path(link_))) << "nothing to write";
}

// The status store is broken first and the seen store is intact, so a reset that gave up at the
// first would leave the seen file behind.
TEST(ResetWatcher, SkipsWhatIsBrokenAndClearsTheRest) {
  base::fakes::FakeClock clock;
  WatcherState watcher(clock);
  watcher.status.write(WatchStatus{1, true, "Watching.", 0});
  watcher.seen.write({{"/s/a.pdf", SeenFile{}}});
  EXPECT_THROW(watcher.status.with([](auto&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  reset_watcher(watcher);
  EXPECT_EQ(watch_status(watcher), std::nullopt);
  // read() gives nothing for a broken store, so unlike read_or() it tells a cleared map from an
  // unreadable one.
  const auto seen = watcher.seen.read();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->empty());
}

}  // namespace
}  // namespace pommeray::scan
