/*
 * Saves the main page's own downloads through a part file and a save dialog, and refuses the rest.
 * Each accepted download gets a Job shared by its three signal handlers: decide-destination has
 * the part file made on the blocking pool, then part_ready starts WebKit writing and opens the
 * dialog at the same time. The last byte and the user's answer can come in either order, and
 * whichever comes second calls place. Job state changes on the main thread only; the pool does the
 * file steps and posts its outcome back.
 */
#include "platform/page_downloads.h"

#include <webkit2/webkit2.h>

#include <string>
#include <system_error>
#include <utility>

#include "base/json.h"
#include "base/log.h"
#include "base/tasks.h"
#include "config/app_config.h"
#include "platform/display_text.h"
#include "platform/download_refusal.h"
#include "platform/known_folders.h"
#include "platform/main_thread.h"
#include "platform/navigation_policy.h"
#include "platform/part_file.h"
#include "platform/save_names.h"
#include "platform/sender_check.h"

namespace pommeray::platform {

// The page is checked before the download: unless the main view shows a page that call_allowed
// accepts, even a data: address is refused.
bool saves_page_download(bool in_main_view, std::string_view page_address, std::string_view download_address) {
  if (!in_main_view || !call_allowed(config::kMainWindow.label, page_address)) return false;
  const std::string scheme = address_scheme(download_address);
  if (scheme == "data") return true;
  // The page's own blob: it names the origin that made it.
  constexpr std::string_view kBlob = "blob:";
  return scheme == "blob" && call_allowed(config::kMainWindow.label, download_address.substr(kBlob.size()));
}

namespace {

namespace fs = std::filesystem;

void log_not_saved(const std::string& why) { base::log_line("[window] the main page's download was not saved: " + why); }

// One download the page saves. Main thread, but for the part file, which is handed to the
// blocking pool and back.
struct Job {
  WebKitDownload* download = nullptr;  // our reference until WebKit has ended it
  // Borrowed: it must still exist when part_ready opens the dialog.
  Dialogs* dialogs = nullptr;
  std::function<WebKitWebView*()> main_view;
  fs::path temp_folder;
  std::string name;
  // Becomes null once place or discard has moved it out, so a later discard does nothing.
  std::shared_ptr<PartFile> part = std::make_shared<PartFile>();
  bool part_made = false;  // the part file is back from the pool
  bool written = false;    // WebKit has written every byte
  // Set by on_failed and read by on_finished, which WebKit calls afterwards.
  bool failed = false;
  bool ended = false;      // WebKit is done with it, written or not
  // Tells a dialog still open from one that closed without an answer; in both cases the answer
  // below is empty.
  bool answered = false;
  std::optional<SaveAnswer> answer;  // none: the dialog closed without one
};
using JobRef = std::shared_ptr<Job>;

// Deleted on the blocking pool: unlinking is a file step.
void discard(Job& job) {
  // Until part_made is set the pool may still be creating the file. Nothing is done then, and
  // part_ready discards it when it finds the job ended.
  if (!job.part_made || !job.part) return;
  base::spawn_blocking([part = std::move(job.part)] {});
}

void announce_saved(WebKitWebView* view, const std::string& path, std::uint64_t bytes) {
  const char* address = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  // The save took time and the view may have moved on, so the page is checked again before it is
  // told a local path.
  if (address == nullptr || !call_allowed(config::kMainWindow.label, address)) return;
  Json detail = {{"path", path}, {"bytes", bytes}};
  // The event name and detail are written as JSON, so quotes in a path cannot end the script's
  // string. The detail is pure ASCII, and invalid UTF-8 is replaced where dump would otherwise
  // throw.
  const std::string script = "window.dispatchEvent(new CustomEvent(" + Json(std::string(kFileSavedEvent)).dump() +
                             ", { detail: " + detail.dump(-1, ' ', true, Json::error_handler_t::replace) + " }));";
  // The page's own world: its saved notice listens there.
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// Needs a SaveChosen answer and a fully written part file; take_answer and on_finished call it
// only when both are there.
void place(const JobRef& job) {
  const fs::path target = std::get<SaveChosen>(*job->answer).path;
  base::spawn_blocking([part = std::move(job->part), target, main_view = job->main_view]() mutable {
    // Each step runs only if the ones before it succeeded, so the first error is the one reported
    // and an unfinished file is never moved to the target.
    std::error_code error = part->reopen();
    if (!error) error = part->finish();
    if (!error) error = part->place(target, Placing{});
    const std::uint64_t bytes = part->size();
    part.reset();  // a part file left over goes before anybody hears the outcome
    post_to_main([error, target, bytes, main_view = std::move(main_view)] {
      const std::string shown = display_text(target.native());
      if (error) return log_not_saved("could not save " + shown + ": " + error.message());
      base::log_line("[window] the main page's download was saved");
      // The view is asked for now, not when the download began, since the window may have gone; a
      // null view is not told.
      announce_saved(main_view ? main_view() : nullptr, shown, bytes);
    });
  });
}

void take_answer(const JobRef& job, std::optional<SaveAnswer> answer) {
  job->answered = true;
  job->answer = std::move(answer);
  if (job->answer && std::holds_alternative<SaveChosen>(*job->answer)) {
    // With bytes still to come nothing happens here: on_finished sees the answer and places the
    // file.
    if (job->written) place(job);
    return;
  }
  if (!job->answer) {
    log_not_saved("the save dialog closed unexpectedly");
  } else if (const auto* unusable = std::get_if<SaveUnusable>(&*job->answer)) {
    log_not_saved(unusable->sentence);
  } else {
    base::log_line("[window] the main page's download was cancelled in the save dialog");
  }
  // The rest is not written; "failed" then lets the part file go.
  if (!job->ended) {
    webkit_download_cancel(job->download);
  } else {
    discard(*job);
  }
}

// The dialog's answer once; a dialog that ends without one answers none.
struct AnswerOnce {
  explicit AnswerOnce(JobRef j) : job(std::move(j)) {}
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;
  ~AnswerOnce() {
    if (!given) take_answer(job, std::nullopt);
  }
  JobRef job;
  bool given = false;
};

void part_ready(const JobRef& job, const std::optional<fs::path>& start, std::error_code error) {
  job->part_made = true;
  if (job->ended) return discard(*job);  // WebKit gave up on it meanwhile
  if (error) {
    log_not_saved("could not create " + display_text(job->part->path().native()) + ": " + error.message());
    webkit_download_cancel(job->download);
    return;
  }
  gchar* uri = g_filename_to_uri(job->part->path().c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    log_not_saved("the part file has no address");
    webkit_download_cancel(job->download);
    return;
  }
  // Ours, created exclusively: WebKit writes into it.
  webkit_download_set_allow_overwrite(job->download, TRUE);
  webkit_download_set_destination(job->download, uri);
  g_free(uri);
  auto once = std::make_shared<AnswerOnce>(job);
  // The callback's copies share one AnswerOnce. When the last copy goes without having been
  // called, the destructor answers none, so the job is not left waiting.
  job->dialogs->choose_save_path(save_request_for(job->name, start), [once](SaveAnswer answer) {
    // Set first, or the destructor would answer a second time.
    once->given = true;
    take_answer(once->job, std::move(answer));
  });
}

gboolean on_decide_destination(WebKitDownload*, const char* suggested, gpointer data) {
  JobRef job = *static_cast<JobRef*>(data);
  // A missing suggestion counts as an empty one, and a name that cannot be cleaned gives way to
  // the default.
  job->name = clean_file_name(suggested != nullptr ? suggested : "").value_or(std::string(kDefaultFileName));
  // The dialog opens in the Downloads folder; both it and the part file are file steps.
  base::spawn_blocking([job, part = job->part, temp = job->temp_folder, name = job->name] {
    const std::optional<fs::path> start = downloads_folder();
    const std::error_code error = part->create(temp, wall_clock_nanos(), name);
    post_to_main([job, start, error] { part_ready(job, start, error); });
  });
  return TRUE;  // the destination follows
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  const JobRef& job = *static_cast<JobRef*>(data);
  job->failed = true;
  // A cancellation is not logged here: the code that cancelled has already logged its reason. A
  // null error matches nothing and gets the general sentence.
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
    log_not_saved(error != nullptr ? error->message : "the download failed");
}

// After "failed" too: WebKit is done with the download either way.
void on_finished(WebKitDownload* download, gpointer data) {
  // A copy, not a reference into the handler's data, so the job stays alive while the download is
  // released below.
  const JobRef job = *static_cast<JobRef*>(data);
  job->ended = true;
  job->download = nullptr;
  g_object_unref(download);
  // The answer counts even without "failed": the user may have cancelled the dialog just after the
  // last byte was written.
  if (job->failed || (job->answered && !(job->answer && std::holds_alternative<SaveChosen>(*job->answer)))) {
    discard(*job);
    return;
  }
  job->written = true;
  if (job->answered) place(job);
}

template <class Handler>
void connect(WebKitDownload* download, const char* signal, Handler handler, const JobRef& job) {
  // Each handler owns a JobRef of its own, deleted with its closure when the signal is
  // disconnected or the download goes.
  g_signal_connect_data(download, signal, G_CALLBACK(handler), new JobRef(job),
                        +[](gpointer data, GClosure*) { delete static_cast<JobRef*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace

struct PageDownloads::Handler {
  WebKitWebContext* context = nullptr;
  gulong started_id = 0;
  std::function<WebKitWebView*()> main_view;
  std::optional<PageDownloadSaving> saving;

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* self = static_cast<Handler*>(data);
    WebKitWebView* view = webkit_download_get_web_view(download);
    const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* address = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    const bool in_main_view = view != nullptr && self->main_view && view == self->main_view();
    // Null addresses are passed as empty text. Until save_with has been called, this refuses every
    // download.
    if (!self->saving || !saves_page_download(in_main_view, page != nullptr ? page : "", address != nullptr ? address : "")) {
      return refuse_download(download, "only the main page's own bytes are saved");
    }
    if (self->saving->allowed && !self->saving->allowed()) {
      return refuse_download(download, "nothing is saved while the program is locked");
    }
    auto job = std::make_shared<Job>();
    // The job holds the download and the download's handlers hold the job. on_finished breaks that
    // circle by giving this reference back.
    job->download = WEBKIT_DOWNLOAD(g_object_ref(download));
    job->dialogs = self->saving->dialogs;
    job->main_view = self->main_view;
    job->temp_folder = self->saving->temp_folder;
    connect(download, "decide-destination", on_decide_destination, job);
    connect(download, "failed", on_failed, job);
    connect(download, "finished", on_finished, job);
  }
};

PageDownloads::PageDownloads(WebKitWebContext* context, std::function<WebKitWebView*()> main_view)
    : handler_(std::make_unique<Handler>()) {
  handler_->context = context;
  handler_->main_view = std::move(main_view);
  handler_->started_id =
      g_signal_connect(context, "download-started", G_CALLBACK(Handler::on_started), handler_.get());
}

// The signal carries a raw pointer to the handler, so it is disconnected before the handler is
// freed. Running jobs hold copies of what they need and go on.
PageDownloads::~PageDownloads() { g_signal_handler_disconnect(handler_->context, handler_->started_id); }

void PageDownloads::save_with(PageDownloadSaving saving) {
  // Without dialogs the call changes nothing: an earlier setting stays, and with none downloads
  // are still refused.
  if (saving.dialogs == nullptr) return;
  handler_->saving = std::move(saving);
}

}  // namespace pommeray::platform
