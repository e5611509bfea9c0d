/*
 * Passes calls between threads with two vectors: posts fill one under the lock, and a drain swaps
 * it out and runs it.
 */
#include "monetisation/main_thread_inbox.h"

#include <cassert>

namespace dm {

void MainThreadInbox::Post(std::function<void()> call) {
  const std::lock_guard lock(mutex_);
  queued_.push_back(std::move(call));
}

void MainThreadInbox::Drain() {
  assert(OnOwnerThread() && "ad callbacks are drained on the main thread only");
  {
    const std::lock_guard lock(mutex_);
    running_.swap(queued_);
  }
  // Run without the lock, so a call may Post again without deadlocking.
  for (std::function<void()>& call : running_) call();
  running_.clear();
}

std::size_t MainThreadInbox::Pending() const {
  const std::lock_guard lock(mutex_);
  return queued_.size();
}

}  // namespace dm
