/*
 * Downloads documents through the real HTTP client from a loopback server and checks the outcome,
 * what the dialog was asked and what is left on disk. DocumentServer decides how a body arrives:
 * whole, held back, cut off or refused. The save dialog is a function in DownloadLink that either
 * answers at once or hands its callback to the test through DialogDesk. Where a test must act
 * halfway, the download runs on a second thread. The link's rename, copy and folder flush can be
 * replaced, which brings about file system failures without a second disk.
 */
#include "alerts/document_download.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/test_folder.h"
#include "tests/support/files.h"
#include "tests/support/loopback_server.h"

namespace pommeray::alerts {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::part_file_name;
using platform::part_folder;
using platform::SaveAnswer;
using platform::SaveCancelled;
using platform::SaveChosen;
using platform::SaveFilter;
using platform::SaveRequest;
using platform::SaveUnusable;
using platform::testing_support::fresh_folder;

constexpr const char* kStopped = "The download stopped before the file was complete: ";

// The service's document endpoints, told by the test how to answer.
class DocumentServer {
 public:
  // The routes are registered before the listener starts in the last line, so no request can
  // arrive ahead of them. Handlers run on server threads while the test changes the answers, which
  // is why the shared fields are read under the mutex.
  DocumentServer() {
    server_.Get("/api/v1/file", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      const std::size_t size = std::stoull(req.get_param_value("size"));
      res.set_chunked_content_provider("application/pdf", [size](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= size) {
          sink.done();
          return true;
        }
        // The provider is called again with the offset reached so far until it reports the end. A
        // size of 20000 goes out as 7000, 7000 and 6000 bytes, beginning with a, b and c.
        std::string chunk(std::min<std::size_t>(7000, size - offset), 'd');
        chunk[0] = static_cast<char>('a' + (offset / 7000) % 26);  // so that order shows
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/api/v1/named", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      std::lock_guard lock(mutex_);
      if (disposition_) res.set_header("Content-Disposition", *disposition_);
      res.set_content("%PDF-1.7", "application/pdf");
    });
    server_.Get("/api/v1/refuse", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      std::lock_guard lock(mutex_);
      res.status = refusal_status_;
      res.set_content(refusal_body_, "application/json");
    });
    // A first piece, then the rest only once the test lets it go.
    server_.Get("/api/v1/held", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_chunked_content_provider("application/pdf", [this](std::size_t offset, httplib::DataSink& sink) {
        // The offset tells the steps apart: at 0 five bytes go out, at 5 the rest waits for
        // let_go, and at 9 the body ends as "held-done".
        if (offset == 0) return sink.write("held-", 5);
        if (offset == 5) {
          std::unique_lock lock(mutex_);
          // Gives up after ten seconds and sends the rest anyway, so a test that failed before
          // letting go does not block the server thread for good.
          cv_.wait_for(lock, 10s, [&] { return let_go_; });
          return sink.write("done", 4);
        }
        sink.done();
        return true;
      });
    });
    // Declares more than it sends, then breaks off once the test lets it go.
    server_.Get("/api/v1/cut", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      // The declared length is 100000 but ten bytes are sent; returning false then ends the
      // connection, and the client is left with an incomplete body.
      res.set_content_provider(100'000, "application/pdf", [this](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, 10s, [&] { return let_go_; });
        return false;
      });
    });
    listener_.emplace(server_);
  }
  // A handler may still be waiting in /held or /cut. It is released before the listener goes, so
  // that it need not sit out its ten seconds.
  ~DocumentServer() {
    let_go();
    listener_.reset();
  }

  std::string origin() const { return listener_->origin(); }

  // The flag stays set, so requests to /held or /cut that come later are not held back either.
  void let_go() {
    {
      std::lock_guard lock(mutex_);
      let_go_ = true;
    }
    cv_.notify_all();
  }
  void name_with(std::optional<std::string> disposition) {
    std::lock_guard lock(mutex_);
    disposition_ = std::move(disposition);
  }
  void refuse_with(int status, std::string body) {
    std::lock_guard lock(mutex_);
    refusal_status_ = status;
    refusal_body_ = std::move(body);
  }

  struct Seen {
    std::string path;
    std::string authorization;
  };
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  // Handlers call this before they lock the mutex themselves, as std::mutex cannot be locked twice
  // by one thread. It is also their first step, so a request is on record before its answer goes
  // out.
  void remember(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.path, req.get_header_value("Authorization")});
  }

  httplib::Server server_;
  std::optional<testing::LoopbackListener> listener_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool let_go_ = false;
  std::optional<std::string> disposition_;
  int refusal_status_ = 500;
  std::string refusal_body_;
  std::vector<Seen> seen_;
};

// Stands in for the main thread: keeps the dialogs opened until the test answers them.
class DialogDesk {
 public:
  struct Dialog {
    SaveRequest request;
    std::function<void(SaveAnswer)> done;
  };

  // The returned function stores the request with its callback and returns without answering, as a
  // dialog waiting for the user does. It keeps a pointer to the desk, so the desk must outlive the
  // links made with it.
  ShowSaveDialog show() {
    return [this](SaveRequest request, std::function<void(SaveAnswer)> done) {
      {
        std::lock_guard lock(mutex_);
        dialogs_.push_back({std::move(request), std::move(done)});
      }
      cv_.notify_all();
    };
  }

  // Waits for dialog i to open and takes it over.
  Dialog take(std::size_t i) {
    std::unique_lock lock(mutex_);
    const bool opened = cv_.wait_for(lock, 10s, [&] { return dialogs_.size() > i; });
    // The empty dialog returned after a timeout has no callback; calling it throws
    // std::bad_function_call, so the test ends instead of waiting on.
    if (!opened) {
      ADD_FAILURE() << "dialog " << i << " never opened";
      return {};
    }
    // The moved-from entry stays in the list, so take(1) still means the second dialog and
    // opened() still counts the first.
    return std::move(dialogs_[i]);
  }

  std::size_t opened() const {
    std::lock_guard lock(mutex_);
    return dialogs_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Dialog> dialogs_;
};

// A dialog that answers at once, and remembers what it was asked.
ShowSaveDialog answering(std::optional<SaveAnswer> answer, std::vector<SaveRequest>* asked = nullptr) {
  return [answer, asked](SaveRequest request, std::function<void(SaveAnswer)> done) {
    if (asked != nullptr) asked->push_back(request);
    // Without an answer the callback is destroyed uncalled, which the download has to recognise as
    // a dialog that closed.
    if (answer) done(*answer);
  };
}

// Gives each test its own server, HTTP client and fresh folders for part files and saved files.
// The links it makes point to the client, so they must not outlive the fixture.
class Download : public ::testing::Test {
 protected:
  DownloadLink link(ShowSaveDialog show) {
    DownloadLink l;
    l.server_url = server.origin();
    l.access_token = "token-1";
    l.http = &client;
    l.show_save_dialog = std::move(show);
    l.temp_folder = temp;
    // A fixed value makes the part file's name predictable. It also makes two downloads of the
    // same document start from the same name, so that finding another one is put to the test.
    l.nanos = [] { return std::uint64_t{42}; };
    return l;
  }

  std::vector<fs::path> part_files() const {
    std::vector<fs::path> files;
    // The folder does not exist until a download makes it, and the iterator would throw on a
    // missing one.
    if (!fs::exists(part_folder(temp))) return files;
    for (const auto& entry : fs::directory_iterator(part_folder(temp))) files.push_back(entry.path());
    return files;
  }

  std::vector<fs::path> target_files() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(target)) files.push_back(entry.path().filename());
    return files;
  }

  DocumentServer server;
  platform::HttpClient client = platform::HttpClient::build();
  fs::path temp = fresh_folder("temp");
  fs::path target = fresh_folder("target");
};

// Fails the way rename does between two file systems, which sends the download down its copying
// path.
std::error_code cross_device(const fs::path&, const fs::path&) { return std::make_error_code(std::errc::cross_device_link); }

// Rebuilds what /file sends for this size. The piece length of 7000 and the changing first letter
// must match the handler, or the comparisons fail for a correct download.
std::string expected_body(std::size_t size) {
  std::string body;
  for (std::size_t offset = 0; offset < size; offset += 7000) {
    std::string chunk(std::min<std::size_t>(7000, size - offset), 'd');
    chunk[0] = static_cast<char>('a' + (offset / 7000) % 26);
    body += chunk;
  }
  return body;
}

// --- refusals and failures before anything is saved ---

enum class Server { none, stored, with_slashes, unreachable };

struct StatusCase {
  const char* name = "";
  Server server = {};
  std::optional<std::string> token = {};
  int status = 500;  // what the server answers
  std::string body = {};
  DownloadError want = {};
  bool message_is_prefix = false;
  // Requests that reach the server: 0 when a server address or token is missing, and also when the
  // address leads elsewhere.
  std::size_t requests = 1;
};

class DownloadRefusal : public Download, public ::testing::WithParamInterface<StatusCase> {};

// Starts from a complete link, takes away or changes what the case asks for, and expects a
// DownloadError with the given status and text.
TEST_P(DownloadRefusal, RejectsWithStatusAndSentence) {
  const StatusCase& c = GetParam();
  server.refuse_with(c.status, c.body);
  DialogDesk desk;
  DownloadLink l = link(desk.show());
  l.access_token = c.token;
  switch (c.server) {
    case Server::none: l.server_url.reset(); break;
    case Server::stored: break;
    // The path seen must still be /api/v1/refuse, so the slashes at the end of the address have to
    // be dropped.
    case Server::with_slashes: l.server_url = server.origin() + "///"; break;
    case Server::unreachable: l.server_url = "http://127.0.0.1:1/"; break;
  }

  const DownloadOutcome outcome = download_document(l, "/refuse?unit=12", "unit-12.pdf");

  const auto* error = std::get_if<DownloadError>(&outcome);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, c.want.status);
  if (c.message_is_prefix) {
    // Searching backwards from position 0 can match at the start alone, which makes this a
    // starts-with test.
    EXPECT_EQ(error->message.rfind(c.want.message, 0), 0U) << error->message;
  } else {
    EXPECT_EQ(error->message, c.want.message);
  }
  ASSERT_EQ(server.seen().size(), c.requests);
  if (c.requests == 1) {
    // The recorded path leaves the query out, so "?unit=12" does not appear here.
    EXPECT_EQ(server.seen()[0].path, "/api/v1/refuse");
    EXPECT_EQ(server.seen()[0].authorization, "Bearer token-1");
  }
  // A refusal is known before there is anything to save: the user sees no dialog and no part file
  // is made.
  EXPECT_EQ(desk.opened(), 0U);
  EXPECT_TRUE(part_files().empty());
}

const std::string kRefused500 = "The server refused the download (500).";

// A message in a JSON body becomes the error text. Of a list the strings are joined with "; " and
// other values skipped, so ["Unit is archived.",7,"Ask the office."] gives two sentences. A body
// that is no JSON, or whose message or list is empty, gives the fixed sentence with the status. A
// missing or empty token is reported as 401 without any request.
INSTANTIATE_TEST_SUITE_P(Table, DownloadRefusal, ::testing::Values(
    StatusCase{.name = "no_server", .server = Server::none, .token = "token-1",
               .want = {std::nullopt, "No server URL is configured yet."}, .requests = 0},
    StatusCase{.name = "no_token", .server = Server::stored, .token = std::nullopt,
               .want = {401, "This computer has no signed-in session for the download."}, .requests = 0},
    StatusCase{.name = "empty_token", .server = Server::stored, .token = "",
               .want = {401, "This computer has no signed-in session for the download."}, .requests = 0},
    StatusCase{.name = "unreachable", .server = Server::unreachable, .token = "token-1",
               .want = {std::nullopt, "Could not reach http://127.0.0.1:1/: "}, .message_is_prefix = true,
               .requests = 0},
    StatusCase{.name = "not_found_message", .server = Server::with_slashes, .token = "token-1", .status = 404,
               .body = R"({"message":"No such unit."})", .want = {404, "No such unit."}},
    StatusCase{.name = "list_of_messages", .server = Server::stored, .token = "token-1", .status = 422,
               .body = R"({"message":["Unit is archived.",7,"Ask the office."]})",
               .want = {422, "Unit is archived.; Ask the office."}},
    StatusCase{.name = "not_json", .server = Server::stored, .token = "token-1", .status = 500,
               .body = "<html>oops</html>", .want = {500, kRefused500}},
    StatusCase{.name = "empty_message", .server = Server::stored, .token = "token-1", .status = 500,
               .body = R"({"message":""})", .want = {500, kRefused500}},
    StatusCase{.name = "empty_list", .server = Server::stored, .token = "token-1", .status = 500,
               .body = R"({"message":[]})", .want = {500, kRefused500}},
    StatusCase{.name = "signed_out_with_message", .server = Server::stored, .token = "token-1", .status = 401,
               .body = R"({"message":"Sign in again."})", .want = {401, "Sign in again."}},
    StatusCase{.name = "signed_out", .server = Server::stored, .token = "token-1", .status = 401,
               .want = {401, "The server refused the download (401)."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadJson, KeysInOrder) {
  // Compared as text, so the order of the keys counts, and an absent status must appear as null
  // instead of dropping out.
  EXPECT_EQ(DownloadError({std::nullopt, "No server URL is configured yet."}).to_json().dump(),
            R"({"status":null,"message":"No server URL is configured yet."})");
  EXPECT_EQ(DownloadError({404, "x"}).to_json().dump(), R"({"status":404,"message":"x"})");
  EXPECT_EQ(SavedFile({"/home/a/Unit 12.pdf", 8}).to_json().dump(), R"({"path":"/home/a/Unit 12.pdf","bytes":8})");
}

// --- the name and the dialog's filter ---

struct NameCase {
  const char* name = "";
  std::optional<std::string> disposition = {};
  std::string file_name = {};
  std::string want = {};
  // None when the proposed name has no extension to filter by.
  std::optional<SaveFilter> filter = {};
};

class DownloadName : public Download, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DownloadName, ProposesTheSettledName) {
  const NameCase& c = GetParam();
  server.name_with(c.disposition);
  std::vector<SaveRequest> asked;
  // Cancelling at once keeps the file system out of it: what matters is the name and filter the
  // dialog was given.
  const auto outcome = download_document(link(answering(SaveCancelled{}, &asked)), "/named", c.file_name);
  EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(outcome));
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].name, c.want);
  EXPECT_EQ(asked[0].filter, c.filter);
}

const SaveFilter kPdf{"PDF document", "pdf"};

// The first plain filename decides. It is cut to its last path part, and if nothing usable
// remains, as with "..", the caller's name is taken and a second filename is not tried. The
// extended form, a capitalised word, a space before the equals sign and bytes above 7e also lead
// to the caller's name, which is itself stripped of quotes, spaces and folders. The filter keeps
// the extension's case ("ZIP"), and a leading dot does not start an extension.
INSTANTIATE_TEST_SUITE_P(Table, DownloadName, ::testing::Values(
    NameCase{.name = "quoted",
             .disposition = "attachment; filename=\"Unit 12.pdf\"",
             .file_name = "fallback.zip",
             .want = "Unit 12.pdf",
             .filter = kPdf},
    NameCase{.name = "only_extended",
             .disposition = "attachment; filename*=UTF-8''Unit%2012.pdf",
             .file_name = "maintenance-file-unit-12.pdf",
             .want = "maintenance-file-unit-12.pdf",
             .filter = kPdf},
    NameCase{.name = "first_decides",
             .disposition = "attachment; filename=\"../x.pdf\"; filename=\"ok.pdf\"",
             .file_name = "f.zip",
             .want = "x.pdf",
             .filter = kPdf},
    NameCase{.name = "first_rejected",
             .disposition = "attachment; filename=\"..\"; filename=\"ok.pdf\"",
             .file_name = "receipts-unit-12.zip",
             .want = "receipts-unit-12.zip",
             .filter = SaveFilter{"ZIP archive", "zip"}},
    NameCase{.name = "byte_above_7e",
             .disposition = "attachment; filename=\"\xC3\x9cnit.pdf\"",
             .file_name = "given.pdf",
             .want = "given.pdf",
             .filter = kPdf},
    NameCase{.name = "capital_word",
             .disposition = "attachment; FILENAME=\"x.pdf\"",
             .file_name = "given.pdf",
             .want = "given.pdf",
             .filter = kPdf},
    NameCase{.name = "space_before_equals",
             .disposition = "attachment; filename =\"x.pdf\"",
             .file_name = "given.pdf",
             .want = "given.pdf",
             .filter = kPdf},
    NameCase{.name = "windows_path",
             .disposition = "attachment; filename=\"C:\\Users\\ann\\plan.pdf\"",
             .file_name = "given.pdf",
             .want = "plan.pdf",
             .filter = kPdf},
    NameCase{.name = "unix_path",
             .disposition = "attachment; filename=/etc/cron.d/job.pdf",
             .file_name = "given.pdf",
             .want = "job.pdf",
             .filter = kPdf},
    NameCase{.name = "tab_dropped",
             .disposition = "attachment; filename=\"a\tb.pdf\"",
             .file_name = "given.pdf",
             .want = "ab.pdf",
             .filter = kPdf},
    NameCase{.name = "quoted_argument",
             .disposition = std::nullopt,
             .file_name = "  \"Report.ZIP\"  ",
             .want = "Report.ZIP",
             .filter = SaveFilter{"ZIP archive", "ZIP"}},
    NameCase{.name = "other_extension",
             .disposition = std::nullopt,
             .file_name = "notes.txt",
             .want = "notes.txt",
             .filter = SaveFilter{"Document", "txt"}},
    NameCase{.name = "only_a_leading_dot",
             .disposition = std::nullopt,
             .file_name = ".hidden",
             .want = ".hidden",
             .filter = std::nullopt},
    NameCase{.name = "nothing_usable",
             .disposition = std::nullopt,
             .file_name = "",
             .want = "vantrelle-document",
             .filter = std::nullopt},
    NameCase{.name = "argument_folder",
             .disposition = std::nullopt,
             .file_name = "../../up.pdf",
             .want = "up.pdf",
             .filter = kPdf}),
    [](const auto& info) { return std::string(info.param.name); });

// --- saving ---

TEST_F(Download, SavesTheWholeBodyWhereTheUserChose) {
  const fs::path chosen = target / "Unit 12.pdf";
  testing::write_file(chosen, "an older file");  // replaced
  // Makes 43 pieces, 42 of 7000 bytes and one of 6000, so a lost or swapped piece shows in the
  // comparison. The first letters start over after the 26th.
  const std::size_t size = 300'000;
  const auto outcome =
      download_document(link(answering(SaveChosen{chosen})), "/file?size=" + std::to_string(size), "unit-12.pdf");
  ASSERT_TRUE(std::holds_alternative<SavedFile>(outcome));
  EXPECT_EQ(std::get<SavedFile>(outcome), (SavedFile{chosen.string(), size}));
  EXPECT_EQ(testing::read_file(chosen), expected_body(size));
  EXPECT_TRUE(part_files().empty());
}

TEST_F(Download, EndsWithoutAFileWhenTheDialogGivesNoPlace) {
  struct Case {
    const char* name;
    std::optional<SaveAnswer> answer;  // none: the dialog ends without one
    std::optional<DownloadError> want;  // none: cancelled
  };
  const Case cases[] = {
      {"cancelled", SaveCancelled{}, std::nullopt},
      {"closed", std::nullopt, DownloadError{std::nullopt, "The save dialog closed unexpectedly."}},
      {"not_local", SaveUnusable{"That place is not on this computer."},
       DownloadError{std::nullopt, "That place is not on this computer."}},
  };
  // The cases share one pair of folders, so a file left behind by one would also fail the next.
  for (const Case& c : cases) {
    // The server sends the whole body in each case: it is the missing place that must keep the
    // file from being saved.
    const auto outcome = download_document(link(answering(c.answer)), "/file?size=20000", "unit-12.pdf");
    if (c.want) {
      ASSERT_TRUE(std::holds_alternative<DownloadError>(outcome)) << c.name;
      EXPECT_EQ(std::get<DownloadError>(outcome), *c.want) << c.name;
    } else {
      EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(outcome)) << c.name;
    }
    EXPECT_TRUE(part_files().empty()) << c.name;
    EXPECT_TRUE(target_files().empty()) << c.name;
  }
}

TEST_F(Download, TheDialogOpensWhileTheBodyIsStillArriving) {
  // Two downloads of the same document at once: two dialogs and two part files while both
  // bodies are held back, answered in the other order.
  DialogDesk desk;
  const DownloadLink l = link(desk.show());
  auto first = std::async(std::launch::async, [&] { return download_document(l, "/held", "unit-12.pdf"); });
  // Waiting for the first dialog before starting the second download settles which index belongs
  // to which.
  DialogDesk::Dialog one = desk.take(0);
  auto second = std::async(std::launch::async, [&] { return download_document(l, "/held", "unit-12.pdf"); });
  DialogDesk::Dialog two = desk.take(1);
  EXPECT_EQ(one.request.name, "unit-12.pdf");

  // The part file is made right after the dialog opens; wait until both are there.
  for (int i = 0; i < 1000 && part_files().size() < 2; ++i) std::this_thread::sleep_for(1ms);
  const auto parts = part_files();
  ASSERT_EQ(parts.size(), 2U);
  // Process, time value and document name are the same for both, so one download found the name
  // taken and had to choose another.
  EXPECT_NE(parts[0], parts[1]);
  for (const auto& part : parts) {
    // lstat looks at the entry itself and does not follow a link.
    struct stat st {};
    ASSERT_EQ(::lstat(part.c_str(), &st), 0);
    // The mask drops the file type bits. 0600 keeps a half-written document readable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600U);
  }
  struct stat folder {};
  ASSERT_EQ(::lstat(part_folder(temp).c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700U);

  // Answered in reverse order and before the bodies are complete, so an answer handed to the wrong
  // download would put the files under swapped names.
  two.done(SaveChosen{target / "second.pdf"});
  one.done(SaveChosen{target / "first.pdf"});
  server.let_go();
  // Nine bytes: the five sent first and the four sent after let_go.
  EXPECT_EQ(std::get<SavedFile>(first.get()), (SavedFile{(target / "first.pdf").string(), 9}));
  EXPECT_EQ(std::get<SavedFile>(second.get()), (SavedFile{(target / "second.pdf").string(), 9}));
  EXPECT_EQ(testing::read_file(target / "first.pdf"), "held-done");
  EXPECT_TRUE(part_files().empty());
}

TEST_F(Download, WaitingForTheUsersAnswerHoldsNoThread) {
  // The body is in while the dialog is still open: the call returns, and the answer given
  // later places the file.
  DialogDesk desk;
  const DownloadLink l = link(desk.show());
  // This form of download_document hands its outcome to a callback, so the promise carries it from
  // whichever thread calls back to the test.
  std::promise<DownloadOutcome> heard;
  auto outcome = heard.get_future();
  auto call = std::async(std::launch::async, [&] {
    download_document(l, "/file?size=5", "unit-12.pdf", [&](DownloadOutcome given) { heard.set_value(std::move(given)); });
  });
  DialogDesk::Dialog dialog = desk.take(0);
  ASSERT_EQ(call.wait_for(10s), std::future_status::ready) << "the call waited for the user";
  // A wait of zero merely looks: the call has returned, yet the outcome must still be open.
  EXPECT_EQ(outcome.wait_for(0s), std::future_status::timeout) << "an outcome before the user answered";
  // The answer is given from the test's thread after the downloading call is over, so whatever
  // placing the file needs must have outlived that call.
  dialog.done(SaveChosen{target / "later.pdf"});
  ASSERT_EQ(outcome.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(std::get<SavedFile>(outcome.get()), (SavedFile{(target / "later.pdf").string(), 5}));
  EXPECT_TRUE(part_files().empty());
}

TEST_F(Download, ABodyCutOffWhileTheDialogIsOpenEndsAtOnce) {
  DialogDesk desk;
  const DownloadLink l = link(desk.show());
  auto download = std::async(std::launch::async, [&] { return download_document(l, "/cut", "unit-12.pdf"); });
  DialogDesk::Dialog dialog = desk.take(0);
  // The handler now returns false after ten of the declared 100000 bytes.
  server.let_go();
  const auto outcome = download.get();  // without the dialog's answer
  ASSERT_TRUE(std::holds_alternative<DownloadError>(outcome));
  const auto& error = std::get<DownloadError>(outcome);
  EXPECT_EQ(error.status, std::nullopt);
  EXPECT_EQ(error.message.rfind(kStopped, 0), 0U) << error.message;
  // Some cause must follow the prefix; its wording is left to the client.
  EXPECT_GT(error.message.size(), std::string(kStopped).size());
  EXPECT_TRUE(part_files().empty());

  dialog.done(SaveChosen{target / "late.pdf"});  // the still open dialog answers: nothing happens
  EXPECT_TRUE(target_files().empty());
}

TEST_F(Download, CancellingTheDialogStopsTheTransfer) {
  // The body's rest is held back for ten seconds: only a stopped transfer ends sooner.
  DialogDesk desk;
  const DownloadLink l = link(desk.show());
  auto download = std::async(std::launch::async, [&] { return download_document(l, "/held", "unit-12.pdf"); });
  // The outcome is cancelled and not an error, although stopping the transfer also leaves the body
  // incomplete.
  desk.take(0).done(SaveCancelled{});
  ASSERT_EQ(download.wait_for(5s), std::future_status::ready) << "the body went on arriving";
  EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(download.get()));
  EXPECT_TRUE(part_files().empty());
  EXPECT_TRUE(target_files().empty());
}

TEST_F(Download, ABodyPastTheCapStopsAndLeavesNothingBehind) {
  DownloadLink l = link(answering(SaveChosen{target / "big.pdf"}));
  // A chunked answer declares no length, so the cap can be noticed only while bytes arrive: the
  // fifteenth piece takes the total from 98000 to 105000.
  l.max_bytes = 100'000;
  const auto outcome = download_document(l, "/file?size=300000", "big.pdf");
  EXPECT_EQ(std::get<DownloadError>(outcome),
            (DownloadError{std::nullopt, std::string(kStopped) + "the answer is larger than 100000 bytes"}));
  EXPECT_TRUE(part_files().empty());
  EXPECT_TRUE(target_files().empty());
}

// Sets the process's umask while it lives.
class Umask {
 public:
  // The mask belongs to the whole process, so files made by other threads meanwhile are affected
  // as well. umask returns the previous value, which the destructor puts back.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST_F(Download, APlacedFileHasTheUsersUsualModeAndItsFolderIsFlushed) {
  struct Case {
    const char* name;
    mode_t umask;
    bool across_file_systems;
    mode_t want;
  };
  // The part file is 0600, so its mode cannot simply be kept when it is placed. The wanted modes
  // are 0666 without the masked bits: 022 leaves 0644 and 027 leaves 0640. Renaming and copying
  // must agree on this.
  const Case cases[] = {
      {"renamed", 022, false, 0644},
      {"renamed_closer", 027, false, 0640},
      {"copied", 022, true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path chosen = target / (std::string(c.name) + ".pdf");
    DownloadLink l = link(answering(SaveChosen{chosen}));
    if (c.across_file_systems) l.rename = cross_device;
    std::vector<fs::path> flushed;
    // Records the folder and reports success, so that the download goes on to its normal end.
    l.flush_folder = [&](const fs::path& folder) {
      flushed.push_back(folder);
      return std::error_code{};
    };
    DownloadOutcome outcome;
    {
      // Covers the download alone; the usual mask is back before the results are checked.
      Umask mask(c.umask);
      outcome = download_document(l, "/named", "unit-12.pdf");
    }
    ASSERT_TRUE(std::holds_alternative<SavedFile>(outcome));
    struct stat st {};
    ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.want);
    // One flush, of the folder that received the file. On POSIX systems a new name in a folder is
    // sure to survive a crash once the folder itself has been synced.
    EXPECT_EQ(flushed, std::vector<fs::path>{target});
  }
}

TEST_F(Download, PlantedLinksAreNotFollowed) {
  const fs::path victim = target / "victim.txt";
  testing::write_file(victim, "keep me");

  // A link at the part file's own name: another name is taken.
  fs::create_directories(part_folder(temp));
  // The folder gets the private mode it is expected to have, so the planted link is the one thing
  // out of order.
  fs::permissions(part_folder(temp), fs::perms::owner_all);
  // The name the download tries first, worked out from the same process id, the fixed time value
  // 42 and the document's name.
  const fs::path planted = part_folder(temp) / part_file_name(static_cast<long>(::getpid()), 42, "unit-12.pdf");
  fs::create_symlink(victim, planted);
  const auto saved = download_document(link(answering(SaveChosen{target / "unit-12.pdf"})), "/named", "unit-12.pdf");
  EXPECT_TRUE(std::holds_alternative<SavedFile>(saved));
  // Had the part file been opened through the link, the body would have replaced this text.
  EXPECT_EQ(testing::read_file(victim), "keep me");
  EXPECT_EQ(testing::read_file(target / "unit-12.pdf"), "%PDF-1.7");
  fs::remove(planted);

  // The private folder itself a link: nothing is created through it.
  fs::remove_all(part_folder(temp));
  const fs::path elsewhere = fresh_folder("elsewhere");
  fs::create_directory_symlink(elsewhere, part_folder(temp));
  // The dialog would cancel, but failing to create the part file has to come back as an error and
  // not as a cancelled download.
  const auto refused = download_document(link(answering(SaveCancelled{})), "/named", "unit-12.pdf");
  ASSERT_TRUE(std::holds_alternative<DownloadError>(refused));
  const auto& error = std::get<DownloadError>(refused);
  EXPECT_EQ(error.status, std::nullopt);
  // The message names the path tried first, and the system's reason follows it.
  const std::string prefix = "Could not create " + (part_folder(temp) / part_file_name(::getpid(), 42, "unit-12.pdf")).string() + ": ";
  EXPECT_EQ(error.message.rfind(prefix, 0), 0U) << error.message;
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Download, AFolderOpenToOthersIsClosedFirst) {
  fs::create_directories(part_folder(temp));
  // Makes the mode 0741: the group may list the folder and others may pass through it. The
  // download must bring it back to 0700.
  fs::permissions(part_folder(temp), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
  DialogDesk desk;
  const DownloadLink l = link(desk.show());
  auto download = std::async(std::launch::async, [&] { return download_document(l, "/held", "unit-12.pdf"); });
  DialogDesk::Dialog dialog = desk.take(0);
  // Waits for up to a thousand short naps until the part file exists, as the folder's mode has to
  // be right by then. The held body keeps the download from finishing meanwhile.
  for (int i = 0; i < 1000 && part_files().empty(); ++i) std::this_thread::sleep_for(1ms);
  struct stat folder {};
  ASSERT_EQ(::lstat(part_folder(temp).c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700U);
  dialog.done(SaveCancelled{});
  server.let_go();
  EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(download.get()));
}

// The process may write files of at most `bytes` while it lives: a disk that fills up.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // The soft limit alone is lowered. With the hard limit left as it was, the process may raise
    // the soft one again without special rights.
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit is lifted before the signal handler returns: in the other order a write past the
  // limit in between could end the process through SIGXFSZ.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_signal_)(int) = SIG_DFL;
};

TEST_F(Download, ABodyLargerThanTheDiskTakesLeavesNothingBehind) {
  std::vector<SaveRequest> asked;
  DownloadOutcome outcome;
  {
    // The limit is below the body's 300000 bytes, so writing fails partway through. It applies to
    // the whole process and is therefore lifted before the checks.
    FileSizeLimit limit(100'000);
    outcome = download_document(link(answering(SaveChosen{target / "big.pdf"}, &asked)), "/file?size=300000", "big.pdf");
  }
  ASSERT_TRUE(std::holds_alternative<DownloadError>(outcome));
  // The expected cause is taken from the error code, so it follows the platform's own wording.
  EXPECT_EQ(std::get<DownloadError>(outcome),
            (DownloadError{std::nullopt, kStopped + std::make_error_code(std::errc::file_too_large).message()}));
  // The dialog had been opened and answered; the chosen place must stay empty all the same.
  EXPECT_EQ(asked.size(), 1U);
  EXPECT_TRUE(part_files().empty());
  EXPECT_TRUE(target_files().empty());
}

// --- placing the file on another file system ---


TEST_F(Download, ACopyPlacesTheFileWhenItCannotBeRenamed) {
  const fs::path chosen = target / "receipts.zip";
  testing::write_file(chosen, "the old receipts");
  DownloadLink l = link(answering(SaveChosen{chosen}));
  // Forces the copy even where both test folders lie on one file system.
  l.rename = cross_device;
  const auto outcome = download_document(l, "/file?size=150000", "receipts.zip");
  EXPECT_EQ(std::get<SavedFile>(outcome), (SavedFile{chosen.string(), 150000}));
  EXPECT_EQ(testing::read_file(chosen), expected_body(150000));
  EXPECT_EQ(target_files(), std::vector<fs::path>{"receipts.zip"});  // no copy left beside it
  EXPECT_TRUE(part_files().empty());
}

TEST_F(Download, AFailedCopyKeepsTheFileTheUserChoseToReplace) {
  const fs::path chosen = target / "receipts.zip";
  testing::write_file(chosen, "the old receipts");
  DownloadLink l = link(answering(SaveChosen{chosen}));
  l.rename = cross_device;
  // With the rename failing as well, there is no way left to place the file.
  l.copy = [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::io_error); };
  const auto outcome = download_document(l, "/file?size=150000", "receipts.zip");
  // The cause reported is the copy's error, not the failed rename that led to it.
  EXPECT_EQ(std::get<DownloadError>(outcome),
            (DownloadError{std::nullopt, "Could not save " + chosen.string() + ": " +
                                             std::make_error_code(std::errc::io_error).message()}));
  // The old file must survive, so a copy may not start by emptying or removing the chosen path.
  EXPECT_EQ(testing::read_file(chosen), "the old receipts");
  EXPECT_TRUE(part_files().empty());
}

}  // namespace
}  // namespace pommeray::alerts
