#pragma once

#include <string_view>

namespace engine {
class Resources;
}

namespace dm {

/// Path of the hint popup's bar template.
inline constexpr std::string_view kHintChildTemplatePath = "UI/HintChild";

/// Registers the code-built screens that end a level and the popups around them: "UI/ResultMenu",
/// "UI/WinMenu", "UI/LoseMenu", "UI/RateMenu", "UI/HintMenu" and the hint bar.
void RegisterEndScreenTemplates(engine::Resources& resources);

}  // namespace dm
