#include "alerts/document_download.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "base/ascii.h"
#include "base/tasks.h"
#include "platform/atomic_file.h"
#include "platform/display_text.h"
#include "platform/known_folders.h"
#include "platform/server_message.h"

namespace pommeray::alerts {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoServer = "No server URL is configured yet.";
constexpr const char* kNoSession = "This computer has no signed-in session for the download.";
constexpr const char* kDialogClosed = "The save dialog closed unexpectedly.";
constexpr const char* kStopped = "The download stopped before the file was complete: ";
constexpr const char* kDefaultName = "vantrelle-document";

std::error_code last_error() { return {errno, std::generic_category()}; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Visible ASCII and tabs only; anything else and the header is not read.
bool plain_header_value(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

std::string display_text(const fs::path& path) { return platform::display_text(path.native()); }

// Made if missing; refused unless it is a real folder of ours (not a link), and closed to others.
std::error_code open_private_folder(const fs::path& folder, int& fd) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return last_error();
  fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return last_error();
  struct stat st {};
  std::error_code error;
  if (::fstat(fd, &st) != 0) {
    error = last_error();
  } else if (st.st_uid != ::geteuid()) {
    error = std::make_error_code(std::errc::operation_not_permitted);
  } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    error = last_error();
  }
  if (error) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

// The part file from creation on: closed and deleted on every way out but the move into place.
class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() { discard(); }

  // Creates it exclusively, taking the next nanosecond when a name is taken already.
  std::error_code create(const fs::path& temp, std::uint64_t nanos, std::string_view name) {
    const fs::path folder = part_folder(temp);
    path_ = folder / part_file_name(static_cast<long>(::getpid()), nanos, name);
    int dir = -1;
    if (auto error = open_private_folder(folder, dir)) return error;
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string file = part_file_name(static_cast<long>(::getpid()), nanos + attempt, name);
      fd_ = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        path_ = folder / file;
        error.clear();
        break;
      }
      error = last_error();
      if (errno != EEXIST) break;
    }
    ::close(dir);
    if (fd_ >= 0) created_ = true;
    return error;
  }

  std::error_code write(std::string_view bytes) { return platform::write_all(fd_, bytes); }

  // Waits until every byte is on the disk, then closes the file. It leaves the private
  // folder with the mode the user's files get, not the part file's 0600.
  std::error_code finish() {
    std::error_code error;
    (void)::fchmod(fd_, static_cast<mode_t>(platform::usual_file_mode()));  // else it stays 0600
    if (::fsync(fd_) != 0) error = last_error();
    if (::close(fd_) != 0 && !error) error = last_error();
    fd_ = -1;
    return error;
  }

  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (created_) ::unlink(path_.c_str());  // a failure is ignored
    created_ = false;
  }

  // It has been moved away: nothing left to delete.
  void moved() { created_ = false; }

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool created_ = false;
};

// The dialog's answer, or none when it ended without one, handed to whatever waits for it
// once both are there; nobody blocks in between.
class AnswerSlot {
 public:
  using Then = std::function<void(std::optional<platform::SaveAnswer>)>;

  // Once. The last copy of the sender going unrun settles it as closed.
  std::function<void(platform::SaveAnswer)> sender() {
    auto closer = std::make_shared<Closer>(state_);
    return [closer](platform::SaveAnswer answer) { closer->state->settle(std::move(answer)); };
  }
  // then runs once the answer is in: at once when it is, else on the thread that answers.
  void then(Then then) { state_->wait_with(std::move(then)); }
  // Answered already, and not with a place to save at.
  bool declined() const {
    std::lock_guard lock(state_->mutex);
    return state_->settled && !(state_->answer && std::holds_alternative<platform::SaveChosen>(*state_->answer));
  }

 private:
  struct State {
    std::mutex mutex;
    bool settled = false;
    std::optional<platform::SaveAnswer> answer;
    Then then;

    void settle(std::optional<platform::SaveAnswer> given) {
      Then run;
      {
        std::lock_guard lock(mutex);
        if (settled) return;  // answered twice; the first stands
        settled = true;
        answer = std::move(given);
        run = std::move(then);
      }
      if (run) run(answer);
    }
    void wait_with(Then next) {
      {
        std::lock_guard lock(mutex);
        if (!settled) {
          then = std::move(next);
          return;
        }
      }
      next(answer);
    }
  };
  struct Closer {
    explicit Closer(std::shared_ptr<State> s) : state(std::move(s)) {}
    ~Closer() { state->settle(std::nullopt); }
    std::shared_ptr<State> state;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::optional<platform::SaveFilter> filter_for(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string extension = name.substr(dot + 1);
  return platform::SaveFilter{save_filter_label(extension), extension};
}

std::string settle_name(const platform::HttpHead& head, std::string_view file_name) {
  if (const auto value = head.header("content-disposition"); value && plain_header_value(*value)) {
    if (auto name = file_name_from_disposition(*value)) return *name;
  }
  if (auto name = clean_file_name(file_name)) return *name;
  return kDefaultName;
}

DownloadError local_failure(std::string message) { return DownloadError{std::nullopt, std::move(message)}; }

}  // namespace

Json SavedFile::to_json() const {
  Json out = Json::object();
  out["path"] = path;
  out["bytes"] = bytes;
  return out;
}

Json DownloadError::to_json() const {
  Json out = Json::object();
  out["status"] = status ? Json(*status) : Json(nullptr);
  out["message"] = message;
  return out;
}

ShowSaveDialog save_dialog_on_main(platform::AppHandle& app, platform::Dialogs& dialogs) {
  return [&app, &dialogs](platform::SaveRequest request, std::function<void(platform::SaveAnswer)> done) {
    app.post_to_main([&dialogs, request = std::move(request), done = std::move(done)]() mutable {
      dialogs.choose_save_path(request, std::move(done));
    });
  };
}

std::error_code rename_file(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

std::error_code copy_file_over(const fs::path& from, const fs::path& to) {
  static std::atomic<std::uint64_t> counter{0};
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return last_error();
  fs::path temp;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    temp = to.parent_path() / (".pommeray-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
    // The mode the user's files get: the umask applies.
    out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    const auto error = last_error();
    ::close(in);
    return error;
  }
  std::error_code error;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = last_error();
    if (n <= 0) break;
    if ((error = platform::write_all(out, std::string_view(buffer, static_cast<std::size_t>(n))))) break;
  }
  if (!error && ::fsync(out) != 0) error = last_error();
  if (::close(out) != 0 && !error) error = last_error();
  ::close(in);
  if (!error && ::rename(temp.c_str(), to.c_str()) != 0) error = last_error();
  if (error) ::unlink(temp.c_str());
  return error;
}

std::optional<std::string> clean_file_name(std::string_view text) {
  text = trim(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  text = trim(text);
  // Only the last component of a path: the server names a file, never where it goes.
  if (const auto slash = text.find_last_of("/\\"); slash != std::string_view::npos) text.remove_prefix(slash + 1);
  std::string name;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) name.push_back(ch);
  }
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::optional<std::string> file_name_from_disposition(std::string_view value) {
  while (!value.empty()) {
    const auto semicolon = value.find(';');
    const std::string_view piece = trim(value.substr(0, semicolon));
    if (piece.size() >= 9 && piece.substr(0, 9) == "filename=") return clean_file_name(piece.substr(9));
    if (semicolon == std::string_view::npos) break;
    value.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

std::string save_filter_label(std::string_view extension) {
  if (base::equal_ignoring_ascii_case(extension, "pdf")) return "PDF document";
  if (base::equal_ignoring_ascii_case(extension, "zip")) return "ZIP archive";
  return "Document";
}

std::string part_file_name(long pid, std::uint64_t nanos, std::string_view name) {
  const std::string prefix = "pommeray-" + std::to_string(pid) + "-" + std::to_string(nanos) + "-";
  constexpr std::string_view suffix = ".part";
  const std::size_t room = NAME_MAX - prefix.size() - suffix.size();
  if (name.size() > room) {
    std::size_t cut = room;
    // Not in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  return prefix + std::string(name) + std::string(suffix);
}

fs::path part_folder(const fs::path& temp) { return temp / ("pommeray-" + std::to_string(::geteuid())); }

// Moves the finished part file to where the user chose, or says why it is not there.
struct Placing {
  FileMove rename;
  FileMove copy;
  std::function<std::error_code(const fs::path&)> flush_folder;
};

DownloadOutcome place_file(PartFile& part, std::uint64_t bytes, const Placing& placing,
                           const std::optional<platform::SaveAnswer>& chosen) {
  if (!chosen) return local_failure(kDialogClosed);
  if (std::holds_alternative<platform::SaveCancelled>(*chosen)) return DownloadCancelled{};
  if (const auto* unusable = std::get_if<platform::SaveUnusable>(&*chosen)) return local_failure(unusable->sentence);
  const fs::path target = std::get<platform::SaveChosen>(*chosen).path;
  if (!placing.rename(part.path(), target)) {
    part.moved();
  } else if (const auto error = placing.copy(part.path(), target)) {
    // What was at the target before is still there: the copy only replaces it whole.
    return local_failure("Could not save " + display_text(target) + ": " + error.message());
  }
  // So that the file is still there after a crash of the computer; it is in place either way.
  (void)placing.flush_folder(target.parent_path());
  return SavedFile{display_text(target), bytes};
}

void download_document(const DownloadLink& link, std::string_view path, std::string_view file_name, DownloadDone done) {
  auto part = std::make_shared<PartFile>();
  // A part file left over is gone before anybody hears the outcome.
  auto finish = [&done, &part](DownloadOutcome outcome) {
    part.reset();
    done(std::move(outcome));
  };
  if (!link.server_url) return finish(local_failure(kNoServer));
  const std::string& server = *link.server_url;
  std::string url = server;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += "/api/v1";
  url += path;
  if (!link.access_token || link.access_token->empty()) return finish(DownloadError{401, kNoSession});

  platform::HttpRequest request;
  request.method = platform::Method::get;
  request.url = std::move(url);
  request.bearer = *link.access_token;
  request.max_body_bytes = link.max_bytes;

  std::optional<platform::HttpHead> head;
  std::string refusal_body;
  bool refusal_unread = false;
  std::optional<std::string> create_failure;
  std::optional<std::string> write_failure;
  std::uint64_t bytes = 0;
  std::optional<AnswerSlot> answer;

  const auto failure = link.http->stream(request, {
      [&](const platform::HttpHead& received) {
        head = received;
        if (!received.success()) return true;  // its body is the refusal's message
        const std::string name = settle_name(received, file_name);
        // The dialog opens before any of the body is read; the user chooses while it arrives.
        answer.emplace();
        link.show_save_dialog(platform::SaveRequest{name, link.start_folder, filter_for(name)}, answer->sender());
        if (const auto error = part->create(link.temp_folder, link.nanos ? link.nanos() : 0, name)) {
          create_failure = "Could not create " + display_text(part->path()) + ": " + error.message();
          return false;
        }
        return true;
      },
      [&](std::string_view chunk) {
        if (!head->success()) {
          if (chunk.size() > platform::HttpClient::kMaxBodyBytes - refusal_body.size()) {
            refusal_unread = true;
            return false;
          }
          refusal_body.append(chunk);
          return true;
        }
        if (const auto error = part->write(chunk)) {
          write_failure = error.message();
          return false;
        }
        bytes += chunk.size();
        return true;
      },
      // The user said where not to save it: the rest is not fetched.
      [&] { return !answer || !answer->declined(); }});

  if (!head) return finish(local_failure("Could not reach " + server + ": " + (failure ? failure->message : "no answer")));
  if (!head->success()) {
    const bool unread = refusal_unread || failure.has_value();  // counts as an empty body
    return finish(DownloadError{static_cast<std::uint16_t>(head->status),
                         platform::refusal_sentence(head->status, unread ? std::string_view() : std::string_view(refusal_body),
                                                    "download")});
  }
  // From here on the dialog may still be open; an answer to a failed download does nothing.
  if (create_failure) return finish(local_failure(*create_failure));
  // A dialog answered without a place is the outcome, however far the body had come.
  const bool declined = answer->declined();
  if (failure && !declined) return finish(local_failure(kStopped + (write_failure ? *write_failure : failure->message)));
  if (!declined) {
    if (const auto error = part->finish()) return finish(local_failure(kStopped + error.message()));
  }

  // The user's answer places the file, off the thread that gives it (the main thread).
  answer->then([part, bytes, placing = Placing{link.rename, link.copy, link.flush_folder}, done = std::move(done)](
                   std::optional<platform::SaveAnswer> chosen) mutable {
    base::spawn_blocking([part = std::move(part), bytes, placing = std::move(placing), done = std::move(done),
                          chosen = std::move(chosen)]() mutable {
      auto outcome = place_file(*part, bytes, placing, chosen);
      part.reset();  // a part file left over is gone before anybody hears the outcome
      done(std::move(outcome));
    });
  });
}

DownloadOutcome download_document(const DownloadLink& link, std::string_view path, std::string_view file_name) {
  std::promise<DownloadOutcome> outcome;
  auto future = outcome.get_future();
  download_document(link, path, file_name, [&outcome](DownloadOutcome given) { outcome.set_value(std::move(given)); });
  return future.get();
}

void download_document(const ShellLink& shell, const ShowSaveDialog& show, std::string_view path,
                       std::string_view file_name, DownloadDone done) {
  DownloadLink link;
  link.server_url = shell.server_url();
  link.access_token = shell.access_token();
  link.http = &shell.http();
  link.show_save_dialog = show;
  link.start_folder = platform::downloads_folder();
  std::error_code error;
  link.temp_folder = fs::temp_directory_path(error);
  if (error) link.temp_folder = "/tmp";
  link.nanos = [] {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return since.count() < 0 ? std::uint64_t{0}
                             : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
  };
  download_document(link, path, file_name, std::move(done));
}

}  // namespace pommeray::alerts
