#include "base/real_time.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pommeray::base {

void keep_threads_off_real_time() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != 0) {
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_RTPRIO, &limit);
  }
  // Out of the bounding set, a program started as root does not get the capability back. Only a
  // process that may change the set can drop it; for any other, exec gives none of it anyway.
  if (prctl(PR_CAPBSET_READ, CAP_SYS_NICE, 0, 0, 0) == 1) prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, sets) != 0) return;
  auto& word = sets[CAP_TO_INDEX(CAP_SYS_NICE)];
  const unsigned bit = CAP_TO_MASK(CAP_SYS_NICE);
  if (((word.effective | word.permitted | word.inheritable) & bit) == 0) return;
  word.effective &= ~bit;
  word.permitted &= ~bit;
  word.inheritable &= ~bit;
  syscall(SYS_capset, &header, sets);
}

}  // namespace pommeray::base
