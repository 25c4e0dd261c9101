#pragma once
// Shows a file selected in its folder through the desktop's file manager
// (org.freedesktop.FileManager1.ShowItems on the session bus).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pommeray::platform {

// Returns at once; done gets none, or why no file manager showed it, in the calling thread's
// default main context.
void show_item_in_folder(const std::filesystem::path& file, std::function<void(std::optional<std::string>)> done);

}  // namespace pommeray::platform
