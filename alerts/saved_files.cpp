/*
 * Asks for the file to be selected in its folder and, if that is refused, opens the folder through
 * an opener the caller can replace.
 */
#include "alerts/saved_files.h"

#include <system_error>
#include <utility>

#include "platform/file_manager.h"
#include "platform/folder_opener.h"

namespace pommeray::alerts {

void reveal_saved_file(const std::string& path, Reply done) {
  reveal_saved_file(path, std::move(done), platform::open_folder);
}

void reveal_saved_file(const std::string& path, Reply done, FolderOpener open_folder) {
  std::error_code error;
  // Made absolute first, because a bare name such as "list.pdf" has an empty parent_path() and the
  // fallback would have no folder to open.
  std::filesystem::path file = std::filesystem::absolute(path, error);
  if (error) {
    done("Could not show " + path + ": " + error.message());
    return;
  }
  // Without mutable, the captured done would be const and the inner callback would copy it instead
  // of moving it.
  platform::show_item_in_folder(file, [path, file, done = std::move(done), open_folder = std::move(open_folder)](
                                          std::optional<std::string> not_shown) mutable {
    if (!not_shown) {
      done(std::nullopt);
      return;
    }
    open_folder(file.parent_path(), [path, done = std::move(done)](std::optional<std::string> refused) {
      done(refused ? std::optional<std::string>("Could not show " + path + ": " + *refused) : std::nullopt);
    });
  });
}

}  // namespace pommeray::alerts
