#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Resources;
}  // namespace engine

namespace dm {

class NoticePanel;
class AnimatedButton;

/// The notice popup as built on a UI root: the panel and the one button of its dialog.
struct NoticePanelParts {
  NoticePanel& panel;
  AnimatedButton& button;  ///< the dialog's control; its owner binds what it does
};

/// Builds the notice popup on `root` (a UI object): backdrop, dialog with text, no-connection picture
/// and a button labelled `buttonText`, and the indicator a closed connection notice leaves. The root
/// is left inactive, as a hidden screen is.
NoticePanelParts BuildNoticePanel(engine::GameObject& root, std::string_view buttonText);

/// Registers "UI/NoticeMenu": the notice popup whose button closes it.
void RegisterNoticeMenuTemplate(engine::Resources& resources);

}  // namespace dm
