// The asset scheme: app://localhost/ answered from the embedded front end.
#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "platform/webview_host.h"

namespace pommeray::platform {

void WebviewHost::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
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
  std::optional<AssetAnswer> answer = ours ? host->assets_(path) : std::nullopt;
  if (!answer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not served by this program.");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  bool head = method && std::string_view(method) == "HEAD";
  gsize size = head ? 0 : answer->body.size();
  auto* body = new std::string(std::move(answer->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), size, +[](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer->media_type.c_str());
  // WebKit does not expose the type set above to fetch(); the client router reads this one.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (answer->policy) soup_message_headers_append(headers, "Content-Security-Policy", answer->policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace pommeray::platform
