#pragma once

#include <string_view>

namespace engine {
class Resources;
}

namespace dm {

/// Path of the in-level screen's colour and topping button template.
inline constexpr std::string_view kBubbleBtnTemplatePath = "UI/BubbleBtn";
/// Path of the progress board's level icon template.
inline constexpr std::string_view kLevelInfoTemplatePath = "UI/LevelInfo";

/// Registers the code-built screen templates "UI/...": the ads-loading popup, the stand-in cards of the
/// screens still to come, the bubble button and the level icon.
void RegisterScreenTemplates(engine::Resources& resources);

}  // namespace dm
