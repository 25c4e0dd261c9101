/*
 * Lets the user pick the scan folder without holding up the command. choose_scan_folder returns a
 * deferred answer and posts the picker to the main thread; a shared PickerAnswer carries the reply
 * back from there.
 */
#include "app/scan_folder_chooser.h"

#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "app/shell.h"
#include "scan/scan_folder.h"

namespace pommeray::app {
namespace {

// Answers the call once from the picker's answer; dropped without one, it says the picker
// closed unexpectedly.
class PickerAnswer {
 public:
  explicit PickerAnswer(LaterAnswer later) : later_(std::move(later)) {}
  // Not copyable, since each copy would send its own answer when destroyed.
  PickerAnswer(const PickerAnswer&) = delete;
  PickerAnswer& operator=(const PickerAnswer&) = delete;
  // Runs when the last shared holder lets go, so a picker dropped without a reply still ends the
  // call.
  ~PickerAnswer() {
    if (!answered_) later_(Answer::error(std::string(kPickerClosed)));
  }

  void give(const platform::FolderAnswer& answer) {
    answered_ = true;
    // A chosen folder answers its path, an unusable one its sentence, and anything else null.
    if (const auto* chosen = std::get_if<platform::FolderChosen>(&answer)) later_(Answer::value(Json(chosen->path)));
    else if (const auto* unusable = std::get_if<platform::FolderUnusable>(&answer)) later_(Answer::error(unusable->sentence));
    else later_(Answer::null());
  }

 private:
  LaterAnswer later_;
  bool answered_ = false;
};

}  // namespace

std::optional<std::filesystem::path> picker_start(const std::optional<std::string>& scan_folder,
                                                  const std::optional<std::filesystem::path>& fallback) {
  std::error_code error;
  // The error_code overload keeps a failed lookup from throwing; a folder that has gone gives the
  // fallback.
  if (scan_folder && std::filesystem::is_directory(*scan_folder, error)) return std::filesystem::path(*scan_folder);
  return fallback;
}

Answer choose_scan_folder(CommandCall& call) {
  if (call.state.lock.locked.load()) return Answer::error(std::string(kLockedRefusal));
  // Read once, before the picker opens: a lock meanwhile does not close it.
  auto start = picker_start(get_settings(call.state).scanFolder, scan::default_scan_folder());
  auto answer = std::make_shared<PickerAnswer>(call.answer_later());
  call.app.post_to_main([answer, start = std::move(start)] {
    auto* dialogs = shell().dialogs;
    // Returning drops the closure's hold on answer, which then reports the picker as closed.
    if (dialogs == nullptr) return;
    dialogs->choose_folder(std::string(kScanFolderPickerTitle), start,
                           [answer](platform::FolderAnswer given) { answer->give(given); });
  });
  return Answer::deferred();
}

}  // namespace pommeray::app
