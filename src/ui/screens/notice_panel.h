#pragma once

#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/screens/ui_menu.h"

namespace dm {

/// The game's one message popup: a dimmed backdrop and a dialog with a text. A connection notice
/// does not go away when closed: the dialog shrinks to a no-connection indicator and the panel
/// watches the network every second until it is back.
class NoticePanel final : public UIMenu {
 public:
  /// Seconds between two looks at the network while a closed connection notice waits.
  static constexpr double kCheckInterval = 1.0;

  engine::Ref<engine::Transform> popup;           ///< the dialog
  engine::Ref<engine::ui::Image> bg;              ///< full-screen dimming backdrop
  engine::Ref<engine::ui::Text> contentTxt;       ///< the message
  engine::Ref<engine::GameObject> noInternetObj;  ///< no-connection picture in the dialog; may be empty
  engine::Ref<engine::GameObject> vfxNoInternet;  ///< indicator left on screen by a closed connection notice

  std::string content;         ///< the message to show; set before Show
  bool checkInternet = false;  ///< a connection notice; set before Show

  /// Opens with the text and the kind set: the backdrop fades in, the dialog pops up.
  void Show() override;
  /// Closes: a plain notice fades and shrinks away; a connection notice shrinks to its indicator and
  /// starts the connection watch.
  void Hide() override;
  /// Whether the connection watch is running.
  [[nodiscard]] bool IsWatching() const noexcept { return IsRunning(watch); }

 private:
  /// The connection watch: deactivates the panel as soon as the network is back.
  engine::Routine StartCheck();
  void HideConnectionNotice();
  void HidePlainNotice();

  engine::RoutineHandle watch;
};

}  // namespace dm
