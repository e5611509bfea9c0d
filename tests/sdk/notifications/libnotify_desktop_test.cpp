#include "sdk/notifications/libnotify_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LibnotifyDesktop, WithoutASessionBusNothingIsOpened) {
  const dm::test::TempFolder runtime;  // no "bus" socket in it
  const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  const ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path().c_str());
  EXPECT_FALSE(sdk::LibnotifyDesktop::HasSessionBus());
  EXPECT_EQ(sdk::LibnotifyDesktop::Open("Drink Mix"), nullptr);
}

TEST(LibnotifyDesktop, ABusThatIsNotThereNeitherBlocksNorBreaksTheGame) {
  const dm::test::TempFolder runtime;
  const std::string dead = "unix:path=" + (runtime.Path() / "no-bus").string();
  const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", dead.c_str());
  std::unique_ptr<sdk::LibnotifyDesktop> desktop = sdk::LibnotifyDesktop::Open("Drink Mix");
  ASSERT_NE(desktop, nullptr) << "an address is a bus to try";
  desktop->Show("New day <3", "Hey! Don't miss your login reward today!");
  desktop->Show("Are you bored? :((((", "I Miss You");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker tries the dead bus
  desktop.reset();  // and stops: the test would hang if it waited on the bus
}

}  // namespace
