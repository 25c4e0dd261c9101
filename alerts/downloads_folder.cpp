/*
 * Finds the user's Downloads folder and passes it to the platform's folder opener, turning either
 * failure into one sentence for done.
 */
#include "alerts/downloads_folder.h"

#include <utility>

#include "platform/folder_opener.h"
#include "platform/known_folders.h"

namespace pommeray::alerts {

void open_downloads_folder(std::function<void(std::optional<std::string>)> done) {
  auto downloads = platform::downloads_folder();
  if (!downloads) {
    done("No downloads folder on this machine: the desktop's user folders name no Downloads folder");
    return;
  }
  // done is moved into the callback, so nothing after this line may call it.
  platform::open_folder(*downloads, [done = std::move(done)](std::optional<std::string> refused) {
    done(refused ? std::optional<std::string>("Could not open the downloads folder: " + *refused) : std::nullopt);
  });
}

}  // namespace pommeray::alerts
