#pragma once
// Real-time scheduling, kept from this process and from the engine's processes it starts.

namespace pommeray::base {

// The engine raises some of its threads to a real-time priority wherever the process may set one
// itself: as root, or in a session whose limit allows it. Ordinary threads queued on the core of
// such a thread that keeps busy wait until the kernel's real-time budget for the second is spent:
// on a busy machine the window's thread, queued behind one of the engine's, stood still for up to
// 950 ms. This gives up the right: the soft limit on real-time priority goes to 0 (the hard limit
// stays, so that the user's own programs the program starts may raise theirs again), and the
// capability that passes over the limit is dropped, also from what programs started later may
// get. Call first thing in main(), while the process has one thread: both are kept per thread,
// and threads and programs started later inherit them.
void keep_threads_off_real_time();

}  // namespace pommeray::base
