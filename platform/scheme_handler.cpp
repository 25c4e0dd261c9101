// The asset scheme: app://localhost/ answered from the embedded front end.
#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/log.h"
#include "config/app_config.h"
#include "platform/startup_marks.h"
#include "platform/webview_host.h"

namespace pommeray::platform {
namespace {

// One request on its way through GLib's worker pool: the lookup decodes the whole file,
// which for PDF.js takes milliseconds the main loop should not wait.
struct AnswerJob {
  const AssetServer* server;
  std::string path;
  std::optional<AssetAnswer> answer;
  gint64 received = 0;       // for the start-up benchmark: when the request came,
  gint64 main_thread = 0;    // and the time the main thread spent on it
};

void finish_not_served(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not served by this program.");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish_with_answer(WebKitURISchemeRequest* request, AssetAnswer answer) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  bool head = method && std::string_view(method) == "HEAD";
  gsize size = head ? 0 : answer.body.size();
  // The decoded body goes to WebKit as it is, without another copy.
  auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), size,
                                             +[](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.media_type.c_str());
  // WebKit does not expose the type set above to fetch(); the client router reads this one.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.media_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (answer.policy) soup_message_headers_append(headers, "Content-Security-Policy", answer.policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// On a worker of GLib's pool.
void look_up(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AnswerJob*>(data);
  job->answer = (*job->server)(job->path);
  g_task_return_boolean(task, TRUE);
}

// Back on the main thread, which created the task.
void on_looked_up(GObject* source, GAsyncResult* result, gpointer) {
  const gint64 started = g_get_monotonic_time();
  auto* request = WEBKIT_URI_SCHEME_REQUEST(source);
  auto* job = static_cast<AnswerJob*>(g_task_get_task_data(G_TASK(result)));
  if (job->answer) finish_with_answer(request, std::move(*job->answer));
  else finish_not_served(request);
  static bool first_served = false;
  if (!std::exchange(first_served, true)) startup_mark("first request served");
  if (startup_marks_enabled()) {
    const gint64 now = g_get_monotonic_time();
    base::log_line("[bench] answer main " + std::to_string(job->main_thread + now - started) + " whole " +
                   std::to_string(now - job->received) + " " + job->path);
  }
}

}  // namespace

void WebviewHost::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  const gint64 received = g_get_monotonic_time();
  auto* host = static_cast<WebviewHost*>(self);
  const char* address = webkit_uri_scheme_request_get_uri(request);
  // Relaxed and still encoded: a malformed escape in a path gets the root page, not an error.
  GUri* uri = g_uri_parse(address, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  bool ours = uri && g_uri_get_host(uri) && std::string_view(g_uri_get_host(uri)) == config::kAssetHost &&
              g_uri_get_port(uri) == -1;
  // The path goes to the lookup as it came (still percent-encoded); the lookup decodes it once.
  std::string path;
  if (uri) {
    path = g_uri_get_path(uri);
    g_uri_unref(uri);
  }
  if (!ours) {
    finish_not_served(request);
    return;
  }
  // The task holds the request until it is answered.
  GTask* task = g_task_new(request, nullptr, on_looked_up, nullptr);
  auto* job = new AnswerJob{&host->assets_, std::move(path), std::nullopt, received, 0};
  g_task_set_task_data(task, job, +[](gpointer data) { delete static_cast<AnswerJob*>(data); });
  job->main_thread = g_get_monotonic_time() - received;
  g_task_run_in_thread(task, look_up);
  g_object_unref(task);
}

}  // namespace pommeray::platform
