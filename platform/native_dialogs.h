#pragma once
// GTK's message dialog and the native folder and save choosers (GtkFileChooserNative, which
// goes through the desktop portal when the program is sandboxed). In test builds
// POMMERAY_TEST_SAVE_ANSWER (a path, or "cancel") answers the save dialog without showing it.
#include <gtk/gtk.h>

#include <functional>

#include "platform/dialogs.h"

namespace pommeray::platform {

inline constexpr const char* kNotAFileSystemFolder =
    "The chosen folder is not on this computer's file system, so Vantrelle cannot use it.";
inline constexpr const char* kNotAFileSystemFile =
    "The chosen place is not on this computer's file system, so Vantrelle cannot save the file there.";

class NativeDialogs final : public Dialogs {
 public:
  // parent gives the window the dialogs belong to, or nullptr (for instance while hidden).
  explicit NativeDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  void show_message(const std::string& title, const std::string& text) override;
  void choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                     std::function<void(FolderAnswer)> done) override;
  void choose_save_path(const SaveRequest& request, std::function<void(SaveAnswer)> done) override;

 private:
  std::function<GtkWindow*()> parent_;
};

}  // namespace pommeray::platform
