#pragma once
// For the few tests of the services' own threads (the window's mode, where a service keeps a
// thread on the steady clock): waits until `pred` holds, or the time-out passes. Everything
// that runs on the frame clock is stepped by frames instead.
#include <chrono>
#include <thread>

namespace testsupport {

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}

}  // namespace testsupport
