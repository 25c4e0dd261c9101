#pragma once
// Showing a saved file in the file manager.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pommeray::alerts {

using Reply = std::function<void(std::optional<std::string>)>;
// Opens a folder in the file manager; done gets none or the reason. platform::open_folder.
using FolderOpener = std::function<void(const std::filesystem::path&, Reply)>;

// Shows the file selected in its folder; when no file manager takes that, opens the folder
// (never the file itself). done gets none, or "Could not show {path}: {e}" with path as given,
// in the calling thread's default main context. Main thread in the program.
void reveal_saved_file(const std::string& path, Reply done);
void reveal_saved_file(const std::string& path, Reply done, FolderOpener open_folder);

}  // namespace pommeray::alerts
