#pragma once
// Opening the user's Downloads folder in the file manager.
#include <functional>
#include <optional>
#include <string>

namespace pommeray::alerts {

// done gets none, "No downloads folder on this machine: {e}" when the desktop names none, or
// "Could not open the downloads folder: {e}" when it refuses to open it. Main thread.
void open_downloads_folder(std::function<void(std::optional<std::string>)> done);

}  // namespace pommeray::alerts
