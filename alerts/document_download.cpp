#include "alerts/document_download.h"

#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "base/ascii.h"
#include "base/tasks.h"
#include "platform/display_text.h"
#include "platform/known_folders.h"
#include "platform/part_file.h"
#include "platform/save_names.h"
#include "platform/server_message.h"

namespace pommeray::alerts {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoServer = "No server URL is configured yet.";
constexpr const char* kNoSession = "This computer has no signed-in session for the download.";
constexpr const char* kDialogClosed = "The save dialog closed unexpectedly.";
constexpr const char* kStopped = "The download stopped before the file was complete: ";

// Visible ASCII and tabs only; anything else and the header is not read.
bool plain_header_value(std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
  }
  return true;
}

std::string display_text(const fs::path& path) { return platform::display_text(path.native()); }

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

std::string settle_name(const platform::HttpHead& head, std::string_view file_name) {
  if (const auto value = head.header("content-disposition"); value && plain_header_value(*value)) {
    if (auto name = file_name_from_disposition(*value)) return *name;
  }
  if (auto name = platform::clean_file_name(file_name)) return *name;
  return std::string(platform::kDefaultFileName);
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

std::optional<std::string> file_name_from_disposition(std::string_view value) {
  while (!value.empty()) {
    const auto semicolon = value.find(';');
    const std::string_view piece = base::trim_ascii_blanks(value.substr(0, semicolon));
    if (piece.size() >= 9 && piece.substr(0, 9) == "filename=") return platform::clean_file_name(piece.substr(9));
    if (semicolon == std::string_view::npos) break;
    value.remove_prefix(semicolon + 1);
  }
  return std::nullopt;
}

// Moves the finished part file to where the user chose, or says why it is not there.
DownloadOutcome place_file(platform::PartFile& part, std::uint64_t bytes, const platform::Placing& placing,
                           const std::optional<platform::SaveAnswer>& chosen) {
  if (!chosen) return local_failure(kDialogClosed);
  if (std::holds_alternative<platform::SaveCancelled>(*chosen)) return DownloadCancelled{};
  if (const auto* unusable = std::get_if<platform::SaveUnusable>(&*chosen)) return local_failure(unusable->sentence);
  const fs::path target = std::get<platform::SaveChosen>(*chosen).path;
  // What was at the target before is still there when this fails: the copy only replaces it whole.
  if (const auto error = part.place(target, placing)) {
    return local_failure("Could not save " + display_text(target) + ": " + error.message());
  }
  return SavedFile{display_text(target), bytes};
}

void download_document(const DownloadLink& link, std::string_view path, std::string_view file_name, DownloadDone done) {
  auto part = std::make_shared<platform::PartFile>();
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
        link.show_save_dialog(platform::save_request_for(name, link.start_folder), answer->sender());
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
  answer->then([part, bytes, placing = platform::Placing{link.rename, link.copy, link.flush_folder}, done = std::move(done)](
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
  link.temp_folder = platform::system_temp_folder();
  link.nanos = platform::wall_clock_nanos;
  download_document(link, path, file_name, std::move(done));
}

}  // namespace pommeray::alerts
