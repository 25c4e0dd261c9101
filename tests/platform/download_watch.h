/*
 * Hooks into a web context's download signal and attaches further handlers to each download as it
 * starts, so a test can compare the counters after running the main loop. The counters are plain
 * ints without a lock.
 */
#pragma once
// What became of the downloads a web context started, seen after the program's own handlers
// (connected first). One they let through goes into the watch's folder, never the user's
// Downloads.
#include <webkit2/webkit2.h>

#include <filesystem>

namespace pommeray::platform::testing_support {

// Handlers keep pointers to this object and to its folder, so it must not be moved or copied
// elsewhere after watch().
struct DownloadWatch {
  std::filesystem::path folder;
  int started = 0;
  int cancelled = 0;
  int ended = 0;

  // The watch must outlive the context's downloads.
  void watch(WebKitWebContext* context) {
    std::filesystem::create_directories(folder);
    g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
                       auto* seen = static_cast<DownloadWatch*>(data);
                       ++seen->started;
                       // The signal stops at the first handler that returns TRUE, so this one runs
                       // only when the program's handler, connected earlier, has not decided.
                       g_signal_connect(download, "decide-destination",
                                        G_CALLBACK(+[](WebKitDownload* d, const char* name, gpointer folder) {
                                          const auto path = *static_cast<std::filesystem::path*>(folder) /
                                                            (name ? name : "download");
                                          webkit_download_set_destination(d, path.c_str());
                                          return TRUE;
                                        }),
                                        &seen->folder);
                       // Only a cancellation is counted; other errors leave cancelled as it is and
                       // show up in ended alone.
                       g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer d) {
                                          if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                                                              WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
                                            ++static_cast<DownloadWatch*>(d)->cancelled;
                                        }),
                                        seen);
                       // WebKit emits "finished" after "failed" too, so one cancelled download
                       // raises both cancelled and ended. A successful one raises ended only.
                       g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer d) {
                                          ++static_cast<DownloadWatch*>(d)->ended;
                                        }),
                                        seen);
                     }),
                     this);
  }
};

}  // namespace pommeray::platform::testing_support
