/*
 * Carries the queue between memory and disk. Loading reads the file, parses it, repairs the
 * records and then publishes them into the shared queue in one write. Saving takes a snapshot as
 * text under the queue's lock and writes it out after that lock is released, with save_order held
 * around both steps. Failures end the operation early without reaching the caller.
 */
#include "scan/queue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include "base/log.h"
#include "base/utf8.h"
#include "platform/atomic_file.h"
#include "scan/queue.h"
#include "scan/queue_json.h"
#include "scan/stored_reader.h"

namespace pommeray::scan {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_whole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  struct stat st {};
  // The size is just a hint to avoid regrowth; the loop reads to the end whatever it says.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt a read before any data arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// A file this program cannot read is kept beside the one the next save writes, so that what
// it remembered can still be recovered by hand.
void keep_unreadable(const fs::path& path, std::string_view text) {
  fs::path kept = path;
  // += extends the file name itself, where /= would add a folder level.
  kept += ".bad";
  if (auto error = platform::write_file_atomically(kept, text)) {
    base::log_line("[queue] could not keep a copy at " + kept.string() + ": " + error.message());
  }
}

}  // namespace

std::optional<fs::path> queue_file_path(const ShellLink& link) {
  auto folder = link.config_folder();
  if (!folder) return std::nullopt;
  return *folder / kQueueFileName;
}

void load_queue(QueueState& queue, const ShellLink& link) {
  const auto path = queue_file_path(link);
  if (!path) return;
  auto text = read_whole(*path);
  if (!text) return;
  if (!base::valid_utf8(*text)) {
    keep_unreadable(*path, *text);
    return;
  }
  auto reading = read_stored(*text);
  if (!reading.stored) {
    base::log_line("[queue] " + path->string() + " could not be read, starting empty: " + reading.fault);
    keep_unreadable(*path, *text);
    return;
  }
  // Both repairs run on the local value, so no other thread can see a duplicate id or an item left
  // sending from the last run.
  make_ids_unique(*reading.stored);
  mark_interrupted(*reading.stored, queue.clock.wall_ms());
  queue.stored.write(std::move(*reading.stored));
}

void save_queue(QueueState& queue, const ShellLink& link) {
  const auto path = queue_file_path(link);
  if (!path) return;
  // Held from snapshot to written file. If two threads save, the second to get here also takes the
  // later snapshot, so older text cannot replace newer.
  std::lock_guard order(queue.save_order);
  // A broken queue leaves the last saved file as it is.
  if (queue.stored.broken()) return;

  const fs::path folder = path->parent_path();
  if (auto error = platform::create_private_folders(folder)) {
    base::log_line("[queue] could not create " + folder.string() + ": " + error.message());
    return;
  }

  std::optional<std::string> text;
  try {
    // dump can throw, for instance on a string that is not valid UTF-8, which a POSIX path may
    // hold; the file on disk then stays unchanged.
    text = queue.stored.with_shared([](const Stored& stored) { return to_json(stored).dump(2); });
  } catch (const std::exception& e) {
    base::log_line(std::string("[queue] could not write the queue out: ") + e.what());
    return;
  }
  if (!text) return;  // broken meanwhile

  if (auto error = platform::write_file_atomically(*path, *text)) {
    base::log_line("[queue] could not save " + path->string() + ": " + error.message());
  }
}

}  // namespace pommeray::scan
