#pragma once
// Opens a folder in the user's file manager, through the desktop's default handler for
// folders and never a shell.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pommeray::platform {

// Returns at once; done gets none, or the launcher's reason, on the main thread.
void open_folder(const std::filesystem::path& folder, std::function<void(std::optional<std::string>)> done);

}  // namespace pommeray::platform
