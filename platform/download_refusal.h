#pragma once
// WebKit saves a download into the Downloads folder under the server's name, with nobody
// asked. No view of ours lets it: the main window's pages save a document through the
// program's own save dialog (save_api_document, and platform/page_downloads.h for their own
// bytes), and an outside page saves nothing at all.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace pommeray::platform {

// Cancels download before a byte is written and logs it as refused, after why.
void refuse_download(WebKitDownload* download, std::string_view why);

// Every download any view of context starts is refused; `windows` names whose views they are,
// for the log line. Main thread.
void refuse_downloads(WebKitWebContext* context, std::string windows);

}  // namespace pommeray::platform
