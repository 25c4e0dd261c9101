// scan-queue.json: which files load, what a refused one leaves behind, the written form, and
// that a save cut short never leaves a torn file.
#include "scan/queue_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/fakes/fake_clock.h"
#include "scan/fakes/fake_shell_link.h"
#include "scan/queue.h"
#include "tests/support/files.h"

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;
using pommeray::testing::read_file;
using pommeray::testing::write_file;

// Writes and reads the queue's file in a folder of its own and checks both directions. load()
// reads into a fresh queue and captures stderr, so a test sees the stored state and the log line
// together. The table feeds handwritten JSON and expects either an exact Stored or an empty start
// with the text copied to the .bad file. The later tests go through save_queue, and the last one
// kills a saving child process at different steps to show that the file on disk is always one
// whole state.
class QueueFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("queue-file-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    link_.set_config_folder(folder_ / "com.pommeray.desktop");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Asks the link on each call, so the path follows a changed config folder. Call it only while a
  // folder is set, as the result is dereferenced unchecked.
  fs::path file() const { return *queue_file_path(link_); }
  fs::path bad() const { return file().string() + ".bad"; }

  // Loads the file into a fresh queue; gives what it holds and what was logged.
  std::pair<Stored, std::string> load() {
    // A new queue holds nothing, so whatever it has afterwards came from the file.
    QueueState fresh(clock_);
    ::testing::internal::CaptureStderr();
    load_queue(fresh, link_);
    std::string logged = ::testing::internal::GetCapturedStderr();
    return {fresh.stored.read_or({}), logged};
  }

  fs::path folder_;
  base::fakes::FakeClock clock_;
  fakes::FakeShellLink link_{clock_, platform::HttpClient::build()};
};

// Starts from a default item and changes only the named fields, so each expected item also pins
// the defaults for keys the file leaves out.
QueueItem item_with(std::function<void(QueueItem&)> change) {
  QueueItem item;
  change(item);
  return item;
}

// One file text and its outcome. The fault is looked at only when want is empty.
struct LoadCase {
  const char* name;
  std::string text;
  std::optional<Stored> want;  // none: refused
  std::string fault = {};      // a part of the refusal's description
};

class LoadingAFile : public QueueFile, public ::testing::WithParamInterface<LoadCase> {};

// An accepted text must load in silence and leave no .bad file. A refused one is refused as a
// whole: nothing of it reaches the queue, one line is logged, and the text is found both in the
// .bad file and in the original.
TEST_P(LoadingAFile, LoadsOrStartsEmptyKeepingTheFile) {
  const auto& c = GetParam();
  write_file(file(), c.text);
  auto [stored, logged] = load();
  if (c.want) {
    EXPECT_EQ(stored, *c.want);
    EXPECT_EQ(logged, "");
    EXPECT_FALSE(fs::exists(bad()));
  } else {
    EXPECT_EQ(stored, Stored{});
    EXPECT_TRUE(logged.starts_with("[queue] " + file().string() + " could not be read, starting empty: ")) << logged;
    EXPECT_NE(logged.find(c.fault), std::string::npos) << logged;
    EXPECT_EQ(logged.back(), '\n');
    // The first line break is also the last character, so the parser's message brought none of its
    // own.
    EXPECT_EQ(logged.find('\n'), logged.size() - 1) << "one line";
    EXPECT_EQ(read_file(bad()), c.text) << "kept for recovery by hand";
    EXPECT_EQ(read_file(file()), c.text) << "left as it was until the next save";
  }
}

// Three cases expect this value: plain objects, a path given twice, and arrays. That shows the
// notations load alike.
const Stored kSentAndBatch{{}, {{"/s/a.pdf", SentFile{"d1", 5}}}, OpenBatch{"b1", 7, 2}};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. Two limits are met one past their end: 4294967296 is 2 to the 32nd for attempts,
// and 18446744073709551616 is 2 to the 64th for a time. A path given twice in sent is accepted and
// the later entry wins, while a field given twice within a record, or a key twice at the top,
// refuses the file.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadingAFile,
    ::testing::Values(
        LoadCase{"no_items_key",
                 R"({"sent": {"/s/a.pdf": {"digest": "d1", "at": 5}}, "batch": {"id": "b1", "lastAt": 7, "files": 2}})",
                 kSentAndBatch},
        LoadCase{"empty_object", "{}", Stored{}},
        LoadCase{"partial_item", R"({"items": [{"id": "x", "path": "/s/a.pdf"}]})",
                 Stored{{item_with([](QueueItem& i) {
                          i.id = "x";
                          i.path = "/s/a.pdf";
                        })},
                        {},
                        {}}},
        LoadCase{"sending_item_was_interrupted", R"({"items": [{"id": "x", "state": "sending", "attempts": 2}]})",
                 Stored{{item_with([](QueueItem& i) {
                          i.id = "x";
                          i.state = ItemState::failed;
                          // The interruption counts as an attempt of its own, so the 2 in the file
                          // becomes 3.
                          i.attempts = 3;
                          // The file gives no finishedAt; this is the fake clock's time at the
                          // load.
                          i.finishedAt = 1'700'000'000'000;
                          i.reason = std::string(kInterruptedReason);
                        })},
                        {},
                        {}}},
        LoadCase{"shared_ids_made_unique",
                 R"({"items": [{"id": "5-abc", "addedAt": 5, "digest": "abc"},
                               {"id": "5-abc", "addedAt": 5, "digest": "abc"}]})",
                 Stored{{item_with([](QueueItem& i) { i.id = "5-abc", i.addedAt = 5, i.digest = "abc"; }),
                         item_with([](QueueItem& i) { i.id = "6-abc", i.addedAt = 6, i.digest = "abc"; })},
                        {},
                        {}}},
        LoadCase{"state_as_one_key_object", R"({"items": [{"state": {"landed": null}}]})",
                 Stored{{item_with([](QueueItem& i) { i.state = ItemState::landed; })}, {}, {}}},
        LoadCase{"nulls_for_optional_keys_and_batch",
                 R"({"items": [{"reason": null, "note": null, "batchId": null, "pages": null, "finishedAt": null,
                     "retryAt": null}], "batch": null})",
                 Stored{{QueueItem{}}, {}, {}}},
        LoadCase{"unknown_keys_ignored", R"({"items": [{"id": "x", "colour": 3}], "version": 9})",
                 Stored{{item_with([](QueueItem& i) { i.id = "x"; })}, {}, {}}},
        LoadCase{"later_sent_path_wins",
                 R"({"sent": {"/s/a.pdf": {"digest": "old", "at": 1}, "/s/a.pdf": {"digest": "d1", "at": 5}},
                     "batch": {"id": "b1", "lastAt": 7, "files": 2}})",
                 kSentAndBatch},
        LoadCase{"array_forms",
                 R"([[["id1", "/s/a.pdf", "a.pdf", 3, "dd", 9, "failed", 1, "r", null, null, null, 10, null]],
                     {"/s/a.pdf": ["d1", 5]}, ["b1", 7, 2]])",
                 Stored{{item_with([](QueueItem& i) {
                          // The array form has no keys, so values are matched by position, in the
                          // order of the item's fields. Moving a field would change the meaning of
                          // such files.
                          i = QueueItem{"id1", "/s/a.pdf", "a.pdf", 3, "dd", 9, ItemState::failed, 1, "r",
                                        std::nullopt, std::nullopt, std::nullopt, 10, std::nullopt};
                        })},
                        kSentAndBatch.sent,
                        kSentAndBatch.batch}},
        LoadCase{"short_arrays", R"([[["id1"]]])", Stored{{item_with([](QueueItem& i) { i.id = "id1"; })}, {}, {}}},
        LoadCase{"sent_file_without_at", R"({"sent": {"/s/a.pdf": {"digest": "d"}}})", std::nullopt, "`at`"},
        LoadCase{"batch_without_files", R"({"batch": {"id": "b", "lastAt": 1}})", std::nullopt, "`files`"},
        LoadCase{"key_twice_in_an_item", R"({"items": [{"state": "waiting", "state": "failed"}]})", std::nullopt,
                 "the key `state` is given twice"},
        LoadCase{"key_twice_at_the_top", R"({"items": [], "items": []})", std::nullopt,
                 "the key `items` is given twice"},
        LoadCase{"key_twice_in_a_sent_file", R"({"sent": {"/a": {"digest": "d", "at": 1, "at": 2}}})", std::nullopt,
                 "the key `at` is given twice"},
        LoadCase{"negative", R"({"items": [{"size": -1}]})", std::nullopt, "negative"},
        LoadCase{"fractional", R"({"items": [{"addedAt": 1.5}]})", std::nullopt, "not a whole number"},
        LoadCase{"whole_float", R"({"items": [{"size": 2.0}]})", std::nullopt, "floating-point"},
        LoadCase{"attempts_beyond_32_bits", R"({"items": [{"attempts": 4294967296}]})", std::nullopt, "too large"},
        LoadCase{"beyond_64_bits", R"({"sent": {"/a": {"digest": "d", "at": 18446744073709551616}}})",
                 std::nullopt, "too large"},
        LoadCase{"bad_state", R"({"items": [{"state": "done"}]})", std::nullopt, "\"done\""},
        LoadCase{"null_for_a_required_key", R"({"items": [{"name": null}]})", std::nullopt, "`items/0/name`"},
        LoadCase{"sent_file_array_of_three", R"({"sent": {"/a": ["d", 1, 2]}})", std::nullopt, "exactly 2"},
        LoadCase{"stored_array_of_four", "[[], {}, null, 1]", std::nullopt, "more than the 3"},
        LoadCase{"not_a_record", "5", std::nullopt, "the queue should be an object or an array"},
        LoadCase{"not_json", "{\"items\": [", std::nullopt, "parse error"}),
    [](const auto& named_case) { return std::string(named_case.param.name); });

TEST_F(QueueFile, NoFileOrNoFolderStartsEmptyWithoutAWord) {
  auto [stored, logged] = load();
  EXPECT_EQ(stored, Stored{});
  EXPECT_EQ(logged, "");
  EXPECT_FALSE(fs::exists(file()));

  link_.set_config_folder(std::nullopt);
  QueueState queue(clock_);
  // The queue holds an item so that the load can be seen to leave it alone: without a folder both
  // calls return quietly and one item remains.
  enqueue_scan(queue, "/s/a.pdf", "a.pdf", "d", 1);
  ::testing::internal::CaptureStderr();
  save_queue(queue, link_);
  load_queue(queue, link_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(queue_snapshot(queue).size(), 1u);
}

TEST_F(QueueFile, TextThatIsNotUtf8StartsEmptySilentlyAndIsKept) {
  // The byte e9 announces a longer UTF-8 sequence, but the quote after it cannot continue one.
  // Unlike broken JSON this is not logged, though the text is still kept.
  const std::string text = "{\"items\": [{\"name\": \"caf\xe9\"}]}";
  write_file(file(), text);
  auto [stored, logged] = load();
  EXPECT_EQ(stored, Stored{});
  EXPECT_EQ(logged, "");
  EXPECT_EQ(read_file(bad()), text);
}

TEST_F(QueueFile, AnEmptyQueueIsWrittenWithEveryKey) {
  QueueState queue(clock_);
  save_queue(queue, link_);
  // Absent parts are written out as empty containers and null. The layout is two spaces deep and
  // has no line break at the end.
  EXPECT_EQ(read_file(file()), "{\n  \"items\": [],\n  \"sent\": {},\n  \"batch\": null\n}");
}

TEST_F(QueueFile, WritesPrettyJsonWithTextAsItIs) {
  QueueState queue(clock_);
  queue.stored.write(Stored{{}, {{"C:\\Scans\\é.pdf", SentFile{"d", 5}}}, OpenBatch{"b", 7, 1}});
  save_queue(queue, link_);
  EXPECT_EQ(read_file(file()),
            "{\n  \"items\": [],\n  \"sent\": {\n    \"C:\\\\Scans\\\\é.pdf\": {\n      \"digest\": \"d\",\n"
            "      \"at\": 5\n    }\n  },\n  \"batch\": {\n    \"id\": \"b\",\n    \"lastAt\": 7,\n    \"files\": 1\n  }\n}");
}

// None of the items is sending, since a load turns that state into a failure and the two sides
// would differ.
TEST_F(QueueFile, WhatIsSavedLoadsBackEqual) {
  QueueState queue(clock_);
  Stored s;
  s.items.push_back(QueueItem{"1-abc", "/home/u/Scans/Rechnung “März”.pdf", "Rechnung “März”.pdf", 12345,
                              std::string(64, 'a'), 1, ItemState::landed, 0, std::nullopt, std::nullopt, "batch-9", 4,
                              99, std::nullopt});
  // The attempts and the retry time are the largest 32-bit and 64-bit values. The second would not
  // survive a trip through a double.
  s.items.push_back(QueueItem{"2-def", "C:\\x\\y.pdf", "y.pdf", 0, "def", 2, ItemState::failed, 4294967295u,
                              "Line one\nline \"two\"", "note\t", std::nullopt, std::nullopt, 3,
                              18446744073709551615u});
  s.items.push_back(QueueItem{});
  s.sent["/home/u/Scans/a.pdf"] = SentFile{std::string(64, 'b'), 77};
  s.sent["/home/u/Scans/b.pdf"] = SentFile{"c", 0};
  s.batch = OpenBatch{"batch-9", 99, 3};
  queue.stored.write(s);
  save_queue(queue, link_);
  auto [loaded, logged] = load();
  EXPECT_EQ(logged, "");
  EXPECT_EQ(loaded, s);
}

TEST_F(QueueFile, AFolderThatCannotBeMadeIsLogged) {
  // A regular file in the parent's place makes the creation fail for any user, which a folder
  // without write permission would not do for root.
  write_file(folder_ / "blocker", "a file, not a folder");
  link_.set_config_folder(folder_ / "blocker" / "com.pommeray.desktop");
  QueueState queue(clock_);
  ::testing::internal::CaptureStderr();
  save_queue(queue, link_);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Only the start is compared, because the reason after the colon comes from the system.
  EXPECT_TRUE(logged.starts_with("[queue] could not create " + (folder_ / "blocker" / "com.pommeray.desktop").string() +
                                 ": "))
      << logged;
}

// A broken store reads as empty, and a save that wrote this down would put an empty queue on disk.
TEST_F(QueueFile, ABrokenLockSavesNothing) {
  QueueState queue(clock_);
  EXPECT_THROW(queue.stored.with([](Stored&) { throw std::runtime_error("holder failed"); }), std::runtime_error);
  save_queue(queue, link_);
  EXPECT_FALSE(fs::exists(file()));
}

// One of the states the saving child writes: k names it through its sent entry, and the items
// make the file large enough that a kill often lands inside a write.
Stored saved_state(std::uint64_t k) {
  Stored s;
  // The time is k itself, so a loaded file tells which state it must equal.
  s.sent["/s/" + std::to_string(k) + ".pdf"] = SentFile{std::string(64, 'a' + k % 26), k};
  // Between 40 and 46 items with 1500 characters of reason each make at least 60,000 bytes, and
  // the size differs between neighbouring states.
  for (std::uint64_t i = 0; i < 40 + k % 7; ++i) {
    QueueItem item;
    item.id = std::to_string(k) + "-" + std::to_string(i);
    // Failed items come back from a load unchanged; sending ones would not compare equal.
    item.state = ItemState::failed;
    item.reason = std::string(1500, 'r');
    s.items.push_back(item);
  }
  return s;
}

TEST_F(QueueFile, ASaveKilledPartWayLeavesOneWholeState) {
  {
    // A first complete save makes the folder, which the watch below needs, and leaves a whole file
    // even if the first kill comes before any rename.
    QueueState first(clock_);
    first.stored.write(saved_state(0));
    save_queue(first, link_);
  }
  int torn = 0;
  for (int round = 0; round < 8; ++round) {
    // The folder's events mark the steps of a save (the temporary file made, written, closed,
    // renamed): the child is killed at a different step each round.
    const int events = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(events, 0);
    // The watch is set before the fork, so the child cannot take a step unseen.
    ASSERT_GE(::inotify_add_watch(events, file().parent_path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      QueueState queue(clock_);
      // The loop has no end: the child saves one state after another until it is killed and never
      // returns into the test runner.
      for (std::uint64_t k = 1;; ++k) {
        queue.stored.write(saved_state(k));
        save_queue(queue, link_);
      }
    }
    // The buffer is read as inotify_event records, which need their alignment.
    alignas(inotify_event) char buffer[4096];
    // The threshold grows from 1 in round 0 to 22 in round 7. One read may bring several events
    // and the child runs on meanwhile, so the step hit is only roughly the one counted.
    for (int seen = 0; seen < 1 + round * 3;) {
      const ssize_t n = ::read(events, buffer, sizeof buffer);
      ASSERT_GT(n, 0);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: len bytes of padded file name follow the fixed part.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        ++seen;
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(events);
    // The child has no way to exit by itself, so anything but an end by signal means it did not
    // run as planned.
    ASSERT_TRUE(WIFSIGNALED(status));

    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
      // A temporary file left behind proves that the kill fell between its creation and the
      // rename. It is removed so that the next round does not count it again.
      if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
        ++torn;
        fs::remove(entry.path());
      }
    }
    auto [loaded, logged] = load();
    EXPECT_EQ(logged, "") << "round " << round;
    ASSERT_EQ(loaded.sent.size(), 1u) << "round " << round;
    // The state is rebuilt from the time in its single sent entry and compared in full, so a
    // mixture of two saves would show.
    EXPECT_EQ(loaded, saved_state(loaded.sent.begin()->second.at)) << "round " << round;
  }
  // Without one such kill the rounds would have proved nothing about interrupted saves.
  EXPECT_GT(torn, 0) << "no kill landed inside a save";
}

}  // namespace
}  // namespace pommeray::scan
