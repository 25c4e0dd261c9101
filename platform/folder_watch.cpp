/*
 * Turns inotify events into callback calls on one reader thread. create opens the inotify
 * descriptor and an eventfd, watch adds the folder and starts the thread, and read_reports polls
 * both descriptors until the eventfd is written or the watch fails. Reports carry no file name, so
 * the receiver has to look at the folder again.
 */
#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/tasks.h"

namespace pommeray::platform {
namespace {

// What a scan folder's reader needs to hear of: a file written, moved in or out, created,
// deleted or changed, and the folder itself going away.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY |
                                  IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

std::string system_text(int error) { return std::strerror(error); }

}  // namespace

std::variant<std::unique_ptr<FolderWatch>, std::string> FolderWatch::create(Callback on_report) {
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) return system_text(errno);
  const int stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stop < 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(inotify);
    return system_text(error);
  }
  return std::unique_ptr<FolderWatch>(new FolderWatch(inotify, stop, std::move(on_report)));
}

FolderWatch::FolderWatch(int inotify, int stop, Callback on_report)
    : inotify_(inotify), stop_(stop), on_report_(std::move(on_report)) {}

// Stop, join, then close: the thread must be done with the descriptors before they go. Never
// destroy the watch from inside its callback, as the thread would then join itself.
FolderWatch::~FolderWatch() {
  if (reader_.joinable()) {
    ::eventfd_write(stop_, 1);
    reader_.join();
  }
  ::close(inotify_);
  ::close(stop_);
}

std::optional<std::string> FolderWatch::watch(const std::string& folder) {
  // Still true after the thread ended on a failure, so a broken watch needs a new object. If
  // adding the folder fails, no thread was started and watch may be called again.
  if (reader_.joinable()) return std::string("already watching");
  // IN_ONLYDIR in kEvents makes this fail for a path that is not a folder.
  if (::inotify_add_watch(inotify_, folder.c_str(), kEvents) < 0) return system_text(errno);
  reader_ = std::thread([this] {
    base::name_this_thread("inotify");
    read_reports();
  });
  return std::nullopt;
}

void FolderWatch::read_reports() {
  // Aligned because events are read in place. It must hold at least one event with the longest
  // file name, or read fails.
  alignas(inotify_event) char buffer[16 * 1024];
  pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
  // Only reports; the thread ends where the call stands behind a return.
  auto fail = [this](std::string text) { on_report_(FolderReport{std::move(text)}); };
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return fail(system_text(errno));
    }
    // Tested before the events, so a busy folder cannot hold up the destructor.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return fail("the folder watch broke down");
    if ((fds[0].revents & POLLIN) == 0) continue;
    // Reads until the queue is empty, which shows as EAGAIN because the descriptor is
    // non-blocking; a blocking read here would miss the stop signal.
    for (;;) {
      const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (got <= 0) return fail(got < 0 ? system_text(errno) : "the folder watch ended");
      for (const char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // The kernel dropped this watch (folder deleted or unmounted): nothing more will come.
        if ((event->mask & IN_IGNORED) != 0) {
          fail("the folder is no longer watched");
        } else {
          // An overflowed queue lost changes: it still calls for a new look, like any change.
          on_report_(FolderReport{});
        }
        // len counts the name with its padding: a header of 16 bytes and a len of 16 put the next
        // event 32 bytes on. It is 0 for events about the folder itself.
        at += sizeof(inotify_event) + event->len;
      }
    }
  }
}

}  // namespace pommeray::platform
