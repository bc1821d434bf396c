/*
 * Keeps two process-wide flags that one side sets and long work polls, with StopIfAsked turning a
 * set flag into an exception.
 */
#include "runtime/end_request.h"

#include <atomic>

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> endRequested{false};
std::atomic<bool> giveUpRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void RequestEnd() noexcept {
  // Relaxed order is enough, as the flag publishes no other data.
  endRequested.store(true, std::memory_order_relaxed);
}

bool EndRequested() noexcept {
  return endRequested.load(std::memory_order_relaxed);
}

void RequestGiveUp() noexcept {
  giveUpRequested.store(true, std::memory_order_relaxed);
}

void ClearGiveUp() noexcept {
  giveUpRequested.store(false, std::memory_order_relaxed);
}

bool GiveUpRequested() noexcept {
  return giveUpRequested.load(std::memory_order_relaxed);
}

void StopIfAsked() {
  // Ending is tested first, so with both flags set EEndRequested is thrown.
  if (EndRequested()) {
    throw EEndRequested();
  }
  if (GiveUpRequested()) {
    throw EGivenUp();
  }
}
