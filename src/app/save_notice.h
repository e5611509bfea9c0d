#pragma once

namespace engine {
class Prefs;
}

namespace dm::app {

/// Tells the player on standard error, whatever the log switch says, when the save is set aside, cannot be
/// written or stops being written: once for the state the store opened in, then at each change.
void WatchSaveState(engine::Prefs& store);

}  // namespace dm::app
