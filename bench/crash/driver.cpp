// Kills a process that saves desktop-settings.json and scan-queue.json in a loop, with the
// program's own save code, at random moments, and checks after each kill that each file reads,
// with the program's own readers, as the content it held before the save under way or the one
// that save wrote.
//
//   crash_driver <kills> <folder> [seed]   the kill loop; prints the figures
//   crash_driver --save <folder> <first>   the saving child: generations first, first+1, ...
//
// The child writes "S {k}" to its standard output before saving generation k and "D {k}" after.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "app/settings.h"
#include "base/fakes/fake_clock.h"
#include "platform/fakes/fake_app.h"
#include "scan/fakes/fake_shell_link.h"
#include "scan/queue_file.h"

using namespace pommeray;
namespace fs = std::filesystem;

namespace {

app::Settings settings_for(std::uint64_t k) {
  app::Settings s;
  s.keepRunningInTray = k % 2 == 0;
  s.startMinimised = k % 3 == 0;
  s.notificationsEnabled = k % 5 != 0;
  s.checkIntervalMinutes = 1 + k % 1440;
  s.closeToTrayExplained = true;  // never the defaults, which is what an unreadable file reads as
  s.scanFolder = "/srv/scans/" + std::to_string(k) + std::string(k % 7 * 40, 'x');
  s.watchEnabled = true;
  s.lockAfterMinutes = k % 481;
  s.quarroEnabled = k % 2 == 1;
  return s;
}

// Never empty, and with no item left sending (the reader would turn it into a failed one).
scan::Stored stored_for(std::uint64_t k) {
  scan::Stored s;
  const std::string gen = std::to_string(k);
  for (std::uint64_t i = 0; i < 1 + k % 6; ++i) {
    scan::QueueItem item;
    item.id = "scan-" + gen + "-" + std::to_string(i);
    item.path = "/srv/scans/" + gen + "/page " + std::to_string(i) + ".pdf";
    item.name = "page " + std::to_string(i) + ".pdf";
    item.size = k * 1000 + i;
    item.digest = std::string(64, static_cast<char>('a' + (k + i) % 6));
    item.addedAt = 1'700'000'000'000 + k;
    item.state = i % 3 == 0 ? scan::ItemState::landed : i % 3 == 1 ? scan::ItemState::waiting : scan::ItemState::failed;
    item.attempts = static_cast<std::uint32_t>(i);
    if (item.state == scan::ItemState::failed) item.reason = "The server refused the file (500).";
    if (item.state == scan::ItemState::landed) {
      item.batchId = "batch-" + gen;
      item.finishedAt = 1'700'000'000'500 + k;
    }
    s.items.push_back(std::move(item));
  }
  for (std::uint64_t i = 0; i < k % 4; ++i) {
    s.sent.emplace("/srv/scans/sent/" + gen + "-" + std::to_string(i) + ".pdf", scan::SentFile{std::string(64, 'f'), k});
  }
  if (k % 2 == 0) s.batch = scan::OpenBatch{"batch-" + gen, 1'700'000'000'000 + k, k % 9};
  return s;
}

struct Files {
  explicit Files(const fs::path& folder) : link(clock, platform::HttpClient::build()) {
    link.set_config_folder(folder / "queue");
  }
  base::fakes::FakeClock clock;
  platform::fakes::FakeApp app;
  scan::fakes::FakeShellLink link;

  bool save(std::uint64_t k) {
    if (auto error = app::save_settings(app, settings_for(k))) {
      std::fprintf(stderr, "crash_driver: %s\n", error->c_str());
      return false;
    }
    scan::QueueState queue(clock);
    queue.stored.write(stored_for(k));
    scan::save_queue(queue, link);
    return true;
  }

  // The generation each file reads as, among the two it may hold; none when it reads as neither.
  std::optional<std::uint64_t> settings_generation(std::uint64_t old_k, std::uint64_t new_k) {
    const auto read = app::load_settings(app);
    if (read == settings_for(new_k)) return new_k;
    if (read == settings_for(old_k)) return old_k;
    return std::nullopt;
  }
  std::optional<std::uint64_t> queue_generation(std::uint64_t old_k, std::uint64_t new_k) {
    scan::QueueState queue(clock);
    scan::load_queue(queue, link);
    const auto read = queue.stored.read();
    if (read == stored_for(new_k)) return new_k;
    if (read == stored_for(old_k)) return old_k;
    return std::nullopt;
  }
};

int save_forever(const fs::path& folder, std::uint64_t first) {
  Files files(folder);
  for (std::uint64_t k = first;; ++k) {
    std::printf("S %llu\n", static_cast<unsigned long long>(k));
    std::fflush(stdout);
    if (!files.save(k)) return 2;
    std::printf("D %llu\n", static_cast<unsigned long long>(k));
    std::fflush(stdout);
  }
}

struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string said;
  // The last generation the child began to save; none before its first.
  std::optional<std::uint64_t> last(char what) const {
    std::optional<std::uint64_t> k;
    std::size_t at = 0;
    while (at < said.size()) {
      const auto end = said.find('\n', at);
      if (end == std::string::npos) break;
      if (said[at] == what) k = std::stoull(said.substr(at + 2, end - at - 2));
      at = end + 1;
    }
    return k;
  }
  bool read_some(int timeout_ms) {
    pollfd p{out, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(out, buffer, sizeof buffer);
    if (n <= 0) return false;
    said.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
};

Child start_saver(const fs::path& folder, std::uint64_t first) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) std::exit(1);
  Child child;
  child.pid = ::fork();
  if (child.pid < 0) std::exit(1);
  if (child.pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    const std::string first_text = std::to_string(first);
    execl("/proc/self/exe", "crash_driver", "--save", folder.c_str(), first_text.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pipe_fds[1]);
  child.out = pipe_fds[0];
  return child;
}

// Removes the temporary files killed saves left beside the files; returns how many.
int sweep_temporary_files(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      fs::remove(entry.path());
      ++count;
    }
  }
  return count;
}

int kill_loop(int kills, const fs::path& folder, std::uint64_t seed) {
  fs::remove_all(folder);
  fs::create_directories(folder / "config");
  Files files(folder);
  if (!files.save(0)) return 1;
  std::mt19937_64 random(seed);

  // How long one generation takes, so that the kills land across the first two saves.
  auto calibration = start_saver(folder, 1);
  while (!calibration.last('S') && calibration.read_some(10'000)) {
  }
  const auto began = std::chrono::steady_clock::now();
  while (calibration.last('D').value_or(0) < 5 && calibration.read_some(10'000)) {
  }
  const auto generation = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began) /
                          std::max<std::uint64_t>(calibration.last('D').value_or(1), 1);
  ::kill(calibration.pid, SIGKILL);
  ::waitpid(calibration.pid, nullptr, 0);
  while (calibration.read_some(0)) {
  }
  ::close(calibration.out);
  const auto window = 2 * generation;
  std::printf("one generation (two saves) takes about %lld us; each kill lands within %lld us of the child's first save\n",
              static_cast<long long>(generation.count()), static_cast<long long>(window.count()));

  // Which generation each file holds now.
  std::uint64_t settings_k = 0;
  std::uint64_t queue_k = 0;
  if (auto k = calibration.last('S')) {
    settings_k = files.settings_generation(*k > 0 ? *k - 1 : 0, *k).value_or(0);
    queue_k = files.queue_generation(*k > 0 ? *k - 1 : 0, *k).value_or(0);
  }
  std::uint64_t next = calibration.last('S').value_or(0) + 1;

  int checked = 0;
  int unreadable = 0;
  int inside_a_save = sweep_temporary_files(folder);
  std::uniform_int_distribution<long> delay(0, window.count());
  for (int round = 0; round < kills; ++round) {
    auto child = start_saver(folder, next);
    // Into its save loop, then a random moment.
    while (!child.last('S') && child.read_some(5000)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    while (child.read_some(0)) {
    }
    ::close(child.out);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "crash_driver: the saving child ended by itself (status %d)\n", status);
      return 1;
    }
    // The generation under way, or the one before it: the child's own previous one, or what the
    // file held when the child started.
    const std::uint64_t began_k = child.last('S').value_or(next - 1);
    const bool own_before = began_k > next;
    const auto settings = files.settings_generation(own_before ? began_k - 1 : settings_k, began_k);
    const auto queue = files.queue_generation(own_before ? began_k - 1 : queue_k, began_k);
    checked += 2;
    if (!settings) {
      ++unreadable;
      std::fprintf(stderr, "crash_driver: kill %d: desktop-settings.json reads as neither %llu nor %llu\n", round + 1,
                   static_cast<unsigned long long>(settings_k), static_cast<unsigned long long>(began_k));
      files.save(began_k);
    }
    if (!queue) {
      ++unreadable;
      std::fprintf(stderr, "crash_driver: kill %d: scan-queue.json reads as neither %llu nor %llu\n", round + 1,
                   static_cast<unsigned long long>(queue_k), static_cast<unsigned long long>(began_k));
      files.save(began_k);
    }
    settings_k = settings.value_or(began_k);
    queue_k = queue.value_or(began_k);
    next = began_k + 1;
    inside_a_save += sweep_temporary_files(folder);
  }
  std::printf("%d kills, %d files checked, %d unreadable files\n", kills, checked, unreadable);
  std::printf("%d kills landed inside a write (its temporary file was left beside)\n", inside_a_save);
  return unreadable == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--save") {
    ::setenv("XDG_CONFIG_HOME", (fs::path(argv[2]) / "config").c_str(), 1);
    return save_forever(argv[2], std::stoull(argv[3]));
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: crash_driver <kills> <folder> [seed]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const fs::path folder = fs::absolute(argv[2]);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  const std::uint64_t seed = argc > 3 ? std::stoull(argv[3]) : std::random_device{}();
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  return kill_loop(std::stoi(argv[1]), folder, seed);
}
