#pragma once
// The shell's native dialogs: messages that do not wait for the user, the folder picker and
// the save dialog.
// The desktop's are platform/native_dialogs.h; tests use platform/fakes/fake_dialogs.h.
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace pommeray::platform {

struct FolderChosen {
  std::string path;  // the path's display form
};
struct FolderCancelled {};
struct FolderUnusable {
  std::string sentence;  // why the chosen item is no folder of this computer
};
using FolderAnswer = std::variant<FolderChosen, FolderCancelled, FolderUnusable>;

// One file filter: shows the files ending in "." and the extension, as written.
struct SaveFilter {
  std::string label;
  std::string extension;
  bool operator==(const SaveFilter&) const = default;
};
struct SaveRequest {
  std::string name;                            // the proposed file name
  std::optional<std::filesystem::path> start;  // the folder it opens in, when there is one
  std::optional<SaveFilter> filter;
};
struct SaveChosen {
  std::filesystem::path path;  // a local path, as the file system names it
};
struct SaveCancelled {};
struct SaveUnusable {
  std::string sentence;  // why the chosen place is no file of this computer
};
using SaveAnswer = std::variant<SaveChosen, SaveCancelled, SaveUnusable>;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A message with one OK button; returns at once.
  virtual void show_message(const std::string& title, const std::string& text) = 0;
  // Opens the folder picker, at start when there is one, and returns at once. done runs
  // once with the answer, on the main thread; a picker that ends without an answer drops
  // done without running it.
  virtual void choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                             std::function<void(FolderAnswer)> done) = 0;
  // Opens the save dialog and returns at once; done runs once with the answer, on the main
  // thread. A dialog that ends without an answer drops done without running it.
  virtual void choose_save_path(const SaveRequest& request, std::function<void(SaveAnswer)> done) = 0;
};

}  // namespace pommeray::platform
