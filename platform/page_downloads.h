#pragma once
// Downloads in the main window's context. The main window's page saving its own bytes (a
// read-only view's "Save a copy", the viewer's Download of a ready address) goes through the
// program's save dialog: WebKit writes the bytes into a part file (platform/part_file.h), which
// is moved to the chosen place once both are there, and the page then hears "druvo:file-saved".
// Every other download of the context (its popups', any other address) is refused before a byte
// is written (platform/download_refusal.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/dialogs.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace pommeray::platform {

// The window event the page's saved notice listens for; its detail is {"path", "bytes"}.
inline constexpr std::string_view kFileSavedEvent = "druvo:file-saved";

// Whether a download is the main window's page saving its own bytes: started in the main
// window's view while that shows one of the app's pages, from a blob: address of the app's
// origin or a data: address. WebKit does not say which frame started it; the main view's
// frames hold only the app's own documents (platform/navigation_policy.h).
bool saves_page_download(bool in_main_view, std::string_view page_address, std::string_view download_address);

struct PageDownloadSaving {
  Dialogs* dialogs = nullptr;
  // False while nothing may be saved: the program is locked, and the dialog would open over
  // the lock screen.
  std::function<bool()> allowed;
  // Part files go into the private folder in it.
  std::filesystem::path temp_folder;
};

class PageDownloads {
 public:
  // Takes every download of context; main_view gives the main window's view, or none.
  // Main thread; lives as long as context.
  PageDownloads(WebKitWebContext* context, std::function<WebKitWebView*()> main_view);
  ~PageDownloads();
  PageDownloads(const PageDownloads&) = delete;
  PageDownloads& operator=(const PageDownloads&) = delete;

  // From now on the page's own bytes are saved this way; until then every download is
  // refused. Main thread.
  void save_with(PageDownloadSaving saving);

 private:
  struct Handler;
  std::unique_ptr<Handler> handler_;
};

}  // namespace pommeray::platform
