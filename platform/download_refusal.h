#pragma once
// WebKit saves a download into the Downloads folder under the server's name, with nobody
// asked. No view of ours takes one: the main window's pages save a document through the
// program's own save dialog (save_api_document), and an outside page saves nothing at all.
#include <webkit2/webkit2.h>

#include <string>

namespace pommeray::platform {

// Every download any view of context starts is cancelled before a byte is written and
// logged as refused; `windows` names whose views they are, for the log line. Main thread.
void refuse_downloads(WebKitWebContext* context, std::string windows);

}  // namespace pommeray::platform
