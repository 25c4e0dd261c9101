// No thread of the program, nor of a program it starts, can take a real-time priority once the
// right is given up, even where the session allowed one. Run as a program of its own: the right is
// given up first thing in main(), for the whole process and what it starts after.
#include "base/real_time.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <thread>

namespace {

constexpr rlim_t kSessionLimit = 10;
constexpr int kSkipped = 77;

int failures = 0;

void expect(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  ++failures;
}

// On a thread of its own, so that a priority it gets ends with it.
bool may_take_real_time() {
  bool took = false;
  std::thread([&took] {
    sched_param param{};
    param.sched_priority = 1;
    took = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
  }).join();
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--child") return may_take_real_time() ? 1 : 0;

  // A session that allows real-time priorities, as audio setups do, where raising the limit is
  // allowed here; root has the capability besides.
  const rlimit raised{kSessionLimit, kSessionLimit};
  setrlimit(RLIMIT_RTPRIO, &raised);
  rlimit session{};
  getrlimit(RLIMIT_RTPRIO, &session);
  if (!may_take_real_time()) {
    std::puts("skipped: this session allows no real-time priority, so there is nothing to give up");
    return kSkipped;
  }

  pommeray::base::keep_threads_off_real_time();

  expect(!may_take_real_time(), "a thread started after takes a real-time priority");
  const pid_t child = fork();
  if (child == 0) {
    execl("/proc/self/exe", argv[0], "--child", static_cast<char*>(nullptr));
    _exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  expect(WIFEXITED(status) && WEXITSTATUS(status) == 0, "a program started after takes a real-time priority");
  rlimit now{};
  getrlimit(RLIMIT_RTPRIO, &now);
  expect(now.rlim_cur == 0 && now.rlim_max == session.rlim_max,
         "the hard limit is the session's, for the user's own programs");

  if (failures == 0) std::puts("passed");
  return failures == 0 ? 0 : 1;
}
