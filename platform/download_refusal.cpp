#include "platform/download_refusal.h"

#include <utility>

#include "base/log.h"
#include "platform/webview_internal.h"

namespace pommeray::platform {

void refuse_download(WebKitDownload* download, std::string_view why) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  // Before the download's destination is decided: nothing has reached the disk.
  webkit_download_cancel(download);
  base::log_line("[window] " + std::string(why) + "; refused " + internal::address_for_log(uri != nullptr ? uri : ""));
}

void refuse_downloads(WebKitWebContext* context, std::string windows) {
  g_signal_connect_data(context, "download-started",
                        G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
                          refuse_download(download, "no downloads in the " + *static_cast<const std::string*>(data));
                        }),
                        new std::string(std::move(windows)),
                        +[](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace pommeray::platform
