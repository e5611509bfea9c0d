/*
 * Passes notifications from callers to libnotify through a queue that a single worker thread
 * empties. Show only appends and wakes the worker; Run makes all the libnotify calls, from init to
 * uninit, so they stay on one thread. The mutex guards the queue alone.
 */
#include "sdk/notifications/libnotify_desktop.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace sdk {

bool LibnotifyDesktop::HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  // Without an address glib would try to launch a bus; only a bus already running at its usual place counts.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // With an error code, exists answers false instead of throwing when the path cannot be examined.
  std::error_code error;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

std::unique_ptr<LibnotifyDesktop> LibnotifyDesktop::Open(std::string applicationName) {
  if (!HasSessionBus()) {
    engine::log::Info("notifications", "no session bus: reminders are kept but not shown on the desktop");
    return nullptr;
  }
  return std::make_unique<LibnotifyDesktop>(std::move(applicationName));
}

LibnotifyDesktop::LibnotifyDesktop(std::string applicationName)
    : applicationName_(std::move(applicationName)),
      worker_([this](const std::stop_token& stop) { Run(stop); }) {}

LibnotifyDesktop::~LibnotifyDesktop() {
  // Only asks the worker to stop; the join happens when worker_, a jthread, is destroyed right
  // after this body.
  worker_.request_stop();
  wake_.notify_all();
}

void LibnotifyDesktop::Show(const std::string& title, const std::string& text) {
  {
    const std::lock_guard lock(mutex_);
    queue_.emplace_back(title, text);
  }
  wake_.notify_all();
}

void LibnotifyDesktop::Run(const std::stop_token& stop) {
  bool ready = false;
  bool reported = false;
  while (true) {
    std::pair<std::string, std::string> next;
    {
      std::unique_lock lock(mutex_);
      // False only when a stop is requested and the queue is empty, so entries already queued are
      // still taken out first.
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) break;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs outside the lock, so Show never waits on the bus. A failed init is tried again with the
    // next notification.
    if (!ready) ready = notify_init(applicationName_.c_str()) != FALSE;
    NotifyNotification* shown =
        ready ? notify_notification_new(next.first.c_str(), next.second.c_str(), "dialog-information")
              : nullptr;
    GError* error = nullptr;
    if (!shown || !notify_notification_show(shown, &error)) {
      // A desktop without a notification service: the reminder stays a logged line.
      if (!reported)
        engine::log::Warn("notifications", "the desktop did not show a notification: {}",
                          error ? error->message : "libnotify is not available");
      reported = true;
    }
    if (error) g_error_free(error);
    if (shown) g_object_unref(shown);
  }
  if (ready) notify_uninit();
}

}  // namespace sdk
