#pragma once

namespace engine {
class Resources;
}

namespace dm {

/// Registers "UI/SettingMenu": the settings popup with one row per switch.
void RegisterSettingMenuTemplate(engine::Resources& resources);
/// Registers "UI/DailyBonusMenu": the seven day tiles and the claim button.
void RegisterDailyBonusMenuTemplate(engine::Resources& resources);
/// Registers "UI/MainMenu": the title screen with play, shop, settings and gift.
void RegisterMainMenuTemplate(engine::Resources& resources);

}  // namespace dm

namespace engine {
class RectTransform;
}

namespace dm {

class MainMenu;

/// Places the main menu (from "UI/MainMenu") under `screens`, closed, and a home button on the
/// in-level screen `levelScreen` that opens it. Null when the template is missing.
MainMenu* PlaceMainMenu(engine::Resources& resources, engine::RectTransform& screens,
                        engine::RectTransform& levelScreen);

}  // namespace dm
