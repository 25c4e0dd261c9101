#pragma once
// Watching one folder (not its subfolders) for changes, on inotify. The watch reads the
// kernel's reports on a thread of its own and hands each one to a callback there; dropping
// the watch stops that thread and closes the descriptors.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace pommeray::platform {

// One report: a change in the folder, or a failure of the watch itself.
struct FolderReport {
  std::optional<std::string> error;  // none for a change
};

class FolderWatch {
 public:
  // Runs on the watch's thread, once per report; it must not block.
  using Callback = std::function<void(const FolderReport&)>;

  // A watch that watches nothing yet; the error is the system's text.
  static std::variant<std::unique_ptr<FolderWatch>, std::string> create(Callback on_report);
  ~FolderWatch();

  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Starts watching folder and the thread that reports; once. The error is the system's text.
  std::optional<std::string> watch(const std::string& folder);

 private:
  FolderWatch(int inotify, int stop, Callback on_report);
  void read_reports();

  const int inotify_;
  const int stop_;  // an eventfd: written to end the thread
  Callback on_report_;
  std::thread reader_;
};

}  // namespace pommeray::platform
