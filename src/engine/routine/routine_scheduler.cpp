/*
 * Runs coroutines and delayed calls from one list of entries, ordered by id. Start runs a routine
 * to its first wait, and Arm turns that wait into a due time, count or predicate. The three Resume
 * entry points for frame, physics step and end of frame each make a pass over the list and resume
 * what is due. Ended entries are only marked, and Sweep removes them once no pass is under way.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

// One started routine, awaited child or delayed call. Entries are held by pointer, so references
// to them survive growth of the list while a routine starts others.
struct RoutineScheduler::Entry {
  std::uint64_t id = 0;
  Routine::Handle handle;  // null for a delayed call
  Ref<Component> owner;
  ObjectId ownerObject;
  WaitKind waitingFor = WaitKind::None;
  std::function<bool()> predicate;
  double dueTime = 0.0;
  std::int64_t dueCount = 0;  // frame number, or physics step number for FixedStep
  std::uint64_t child = 0;
  std::uint64_t parent = 0;
  // Number of the pass that last ran this entry, which keeps it from running twice in one pass.
  std::uint64_t lastPass = 0;
  std::function<void()> action;
  double repeat = 0.0;
  // True while the coroutine is on the call stack, when its frame must not be destroyed.
  bool running = false;
  bool killed = false;
  bool finished = false;
};

RoutineScheduler::RoutineScheduler(World& owner) : world(owner) {}

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

void RoutineScheduler::Clear() {
  for (auto& entry : entries) {
    if (entry->handle) entry->handle.destroy();
    entry->handle = {};
    entry->finished = true;
  }
  entries.clear();
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const noexcept {
  if (id == 0) return nullptr;
  // Ids grow with the list, so a binary search finds an entry among live ones.
  const auto at =
      std::lower_bound(entries.begin(), entries.end(), id,
                       [](const auto& entry, std::uint64_t wanted) { return entry->id < wanted; });
  return at != entries.end() && (*at)->id == id ? at->get() : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId++;
  entry->handle = handle;
  entry->owner = owner;
  entry->ownerObject = owner.gameObject().Id();
  handle.promise().scheduler = this;
  handle.promise().entryId = entry->id;
  Entry& started = *entry;
  // The entry has to be listed before it runs, because a co_await on another routine looks its
  // parent up by id.
  entries.push_back(std::move(entry));
  Resume(started);
  return {started.id};
}

// Runs while the parent is still inside its own resume. Returns whether the parent should stay
// suspended.
bool RoutineScheduler::StartChild(Routine::Handle parentHandle, Routine::Handle childHandle) {
  Entry* parent = Find(parentHandle.promise().entryId);
  assert(parent && "a routine awaited another outside the scheduler");
  if (!parent) {
    childHandle.destroy();
    return false;
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId++;
  entry->handle = childHandle;
  // The child takes the parent's owner, so whatever ends the owner's routines ends both.
  entry->owner = parent->owner;
  entry->ownerObject = parent->ownerObject;
  entry->parent = parent->id;
  childHandle.promise().scheduler = this;
  childHandle.promise().entryId = entry->id;
  Entry& child = *entry;
  parent->waitingFor = WaitKind::Child;
  parent->child = child.id;
  entries.push_back(std::move(entry));
  Resume(child);
  // A child that ended at once lets the parent carry on without suspending.
  if (child.finished) {
    parent->waitingFor = WaitKind::None;
    parent->child = 0;
    return false;
  }
  return true;
}

void RoutineScheduler::Arm(Entry& entry) {
  WaitRequest& request = entry.handle.promise().wait;
  if (request.kind == WaitKind::Child) return;  // set by StartChild
  entry.waitingFor = request.kind;
  const Time& clock = world.time();
  switch (request.kind) {
    case WaitKind::Seconds:
      entry.dueTime = clock.time + request.seconds;
      break;
    case WaitKind::Realtime:
      entry.dueTime = clock.unscaledTime + request.seconds;
      break;
    case WaitKind::NextFrame:
      entry.dueCount = clock.frameCount + 1;
      break;
    case WaitKind::EndOfFrame:
      // During the end-of-frame pass this frame's chance is already used: a wait made in frame 10
      // is due in frame 10 before that pass, but in frame 11 from within it.
      entry.dueCount = clock.frameCount + (inEndOfFrame ? 1 : 0);
      break;
    case WaitKind::FixedStep:
      // With 5 steps done the wait is due at 6, which the next ResumeAfterFixedStep reaches by
      // counting before its pass.
      entry.dueCount = physicsSteps + 1;
      break;
    case WaitKind::Until:
      entry.predicate = std::move(request.predicate);
      break;
    case WaitKind::None:
      // A bare co_await of something else: treat as one frame.
      entry.waitingFor = WaitKind::NextFrame;
      entry.dueCount = clock.frameCount + 1;
      break;
    case WaitKind::Child:
      break;
  }
  // Cleared so that a later co_await that sets no request reads as None instead of repeating this
  // wait.
  request = WaitRequest{};
}

void RoutineScheduler::Resume(Entry& entry) {
  entry.running = true;
  entry.lastPass = pass;
  // Reset first, so that finding Child after the resume means StartChild set it during this run
  // and there is nothing to arm.
  entry.waitingFor = WaitKind::None;
  entry.handle.resume();
  entry.running = false;
  // A stop requested during the run was only noted; with running now false, Kill can destroy the
  // frame.
  if (entry.killed) {
    Kill(entry);
  } else if (entry.handle.done()) {
    Finish(entry);
  } else if (entry.waitingFor != WaitKind::Child) {
    Arm(entry);
  }
}

void RoutineScheduler::Finish(Entry& entry) {
  entry.finished = true;
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  Entry* parent = Find(entry.parent);
  // A parent still running means the child ended within its first run; StartChild then lets the
  // parent continue, and resuming it here would re-enter a coroutine that is on the stack.
  // Otherwise the parent goes on at once, in the same pass.
  if (parent && !parent->finished && !parent->running && parent->waitingFor == WaitKind::Child &&
      parent->child == entry.id) {
    parent->child = 0;
    Resume(*parent);
  }
}

void RoutineScheduler::Kill(Entry& entry) {
  if (entry.finished) return;
  if (entry.running) {
    entry.killed = true;  // ends once it suspends; its frame is still on the stack
    return;
  }
  // Marked before the frame is destroyed, so a destructor in it that stops this same routine
  // returns early.
  entry.finished = true;
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  // Ending a routine also ends the one it awaits, down the whole chain.
  if (Entry* child = Find(entry.child)) Kill(*child);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* entry = Find(handle.id)) Kill(*entry);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const noexcept {
  const Entry* entry = Find(handle.id);
  return entry && !entry->finished && !entry->killed;
}

RoutineHandle RoutineScheduler::Invoke(Component& owner, std::function<void()> action, double delay,
                                       double repeat) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId++;
  entry->owner = owner;
  entry->ownerObject = owner.gameObject().Id();
  entry->action = std::move(action);
  entry->waitingFor = WaitKind::Seconds;
  // Nothing is called from here, so even a zero delay waits for a later frame pass.
  entry->dueTime = world.time().time + delay;
  entry->repeat = repeat;
  entry->lastPass = pass;
  const RoutineHandle handle{entry->id};
  entries.push_back(std::move(entry));
  return handle;
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
  for (auto& entry : entries) {
    // Only marked, so a call may cancel itself: its action stays alive until Sweep.
    if (!entry->handle && entry->owner.Id() == owner.Id()) entry->finished = true;
  }
}

bool RoutineScheduler::IsInvoking(const Component& owner) const noexcept {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
    // Ended routines have a null handle too, so finished must be checked to tell them from pending
    // calls.
    return !entry->handle && !entry->finished && entry->owner.Id() == owner.Id();
  });
}

void RoutineScheduler::StopRoutinesOf(const GameObject& object) {
  for (auto& entry : entries) {
    // Delayed calls have no handle and are passed over, so they outlast the object's deactivation.
    if (entry->handle && entry->ownerObject == object.Id()) Kill(*entry);
  }
}

void RoutineScheduler::StopRoutinesOf(const Component& owner, bool alsoInvokes) {
  for (auto& entry : entries) {
    if (entry->owner.Id() != owner.Id()) continue;
    if (entry->handle) {
      Kill(*entry);
    } else if (alsoInvokes) {
      entry->finished = true;
    }
  }
}

std::size_t RoutineScheduler::RunningCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [](const auto& entry) { return entry->handle && !entry->finished; }));
}

// The frame pass uses Seconds as its point and serves four kinds: Seconds, Realtime, NextFrame and
// Until. Time waits may be met up to kTimeEpsilon early, so rounding does not cost a frame.
bool RoutineScheduler::IsDue(const Entry& entry, WaitKind point) const {
  const Time& clock = world.time();
  switch (entry.waitingFor) {
    case WaitKind::Seconds:
      return point == WaitKind::Seconds && clock.time + kTimeEpsilon >= entry.dueTime;
    case WaitKind::Realtime:
      return point == WaitKind::Seconds && clock.unscaledTime + kTimeEpsilon >= entry.dueTime;
    case WaitKind::NextFrame:
      return point == WaitKind::Seconds && clock.frameCount >= entry.dueCount;
    case WaitKind::Until:
      // An empty predicate counts as true.
      return point == WaitKind::Seconds && (!entry.predicate || entry.predicate());
    case WaitKind::EndOfFrame:
      return point == WaitKind::EndOfFrame && clock.frameCount >= entry.dueCount;
    case WaitKind::FixedStep:
      return point == WaitKind::FixedStep && physicsSteps >= entry.dueCount;
    case WaitKind::None:
    case WaitKind::Child:
      return false;
  }
  return false;
}

void RoutineScheduler::RunPoint(WaitKind point) {
  ++pass;
  ++walking;
  // The count is fixed up front, so entries added during the pass wait for a later one. Indexing
  // is needed because adding entries can reallocate the list.
  const std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *entries[i];
    if (entry.finished || entry.running || entry.lastPass == pass) continue;
    if (!entry.owner) {
      Kill(entry);
      entry.finished = true;
      continue;
    }
    if (!IsDue(entry, point)) continue;
    if (entry.handle) {
      Resume(entry);
      continue;
    }
    entry.lastPass = pass;
    entry.action();
    if (entry.repeat > 0.0 && !entry.finished) {
      // Counted from the due time, not from now, so late frames cause no drift: due at 1.0, run at
      // 1.2 and repeating every 0.5, it is next due at 1.5. At most one call is made per pass, so
      // missed repeats catch up over the following frames.
      entry.dueTime += entry.repeat;
    } else {
      entry.finished = true;
    }
  }
  --walking;
  Sweep();
}

void RoutineScheduler::Sweep() {
  // A pass can be started from within another; erasing then would shift the indices the outer one
  // is using.
  if (walking > 0) return;
  // Keeps the remaining order, which the binary search in Find depends on.
  std::erase_if(entries, [](const auto& entry) { return entry->finished; });
}

void RoutineScheduler::ResumeFrame() {
  RunPoint(WaitKind::Seconds);
}

void RoutineScheduler::ResumeAfterFixedStep() {
  ++physicsSteps;
  RunPoint(WaitKind::FixedStep);
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Tells Arm that new end-of-frame waits belong to the next frame.
  inEndOfFrame = true;
  RunPoint(WaitKind::EndOfFrame);
  inEndOfFrame = false;
}

bool Routine::await_suspend(Handle parent) noexcept {
  RoutineScheduler* scheduler = parent.promise().scheduler;
  // Release gives the coroutine to the scheduler, so the awaited Routine object no longer destroys
  // it. A false result makes the parent carry on without suspending.
  return scheduler->StartChild(parent, Release());
}

}  // namespace engine
