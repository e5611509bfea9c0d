#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/game/catalogs.h"
#include "core/level/component_link.h"
#include "core/level/level_links.h"
#include "core/services/game_layers.h"
#include "core/services/singleton.h"

namespace engine {
class GameObject;
class Sprite;
class Template;
}  // namespace engine

namespace dm {

class LevelController;

/// The hub for levels: loads the level CurLevel names, owns the theme and skin catalogues and the
/// resource helpers the rest of the game uses. Lives from the loading scene on.
class GameManager final : public Singleton<GameManager> {
 public:
  /// Number of level templates and the highest level number.
  static constexpr int MAX_LEVEL = 35;

  engine::Ref<LevelController> currentLevel;  ///< the level object now in the scene
  CatalogShopSkin dataSkin;
  CatalogLevel dataLevel;
  std::uint32_t layerWater = GameLayers::kLiquidMask;  ///< physics layer mask of the liquid particles
  bool canControl = true;
  float startTime = 0.0f;
  int coinCollected = 0;
  /// The win and lose screens; absent until the screens exist.
  ComponentLink<EndScreens> endScreens;

  /// Loads CurLevel (the last level when CurLevel is past it) and returns the new level object, or null
  /// when its template is missing.
  engine::GameObject* LoadLevel();
  /// Whether CurLevel is the first level of its theme.
  [[nodiscard]] bool IsStartNewTheme() const;
  /// Destroys the current level object, if any.
  void RecycleLevel();
  /// Deactivates the current level object, if any.
  void HideCurrentLevel();
  /// The level number LoadLevel plays: CurLevel kept within 1..MAX_LEVEL.
  [[nodiscard]] static int PlayableLevel(int curLevel) noexcept;
  /// Template number for a level order entry: prefab modulo 35, a remainder of 0 meaning 35.
  [[nodiscard]] static int TemplateNumber(int prefab) noexcept;

  /// The template at `path`, or null.
  [[nodiscard]] static const engine::Template* LoadAsset(std::string_view path);
  /// A pooled or new instance of the template at `path`, at the origin with no parent; null when missing.
  static engine::GameObject* InstantiateTemplate(std::string_view path);
  /// The picture at `path`, or null.
  [[nodiscard]] static std::shared_ptr<const engine::Sprite> LoadSprite(std::string_view path);
  /// True when the device reports no network.
  [[nodiscard]] static bool HasTurnOffInternet();

  /// Win: "Win" and the win screen after `delay`; loss: "Lose" now and the lose screen after `delay`.
  void EndGame(bool win, float delay);

  void Start() override;

 private:
  void OnWin();
  void OnLose();
  [[nodiscard]] int TemplateForLevel(int level) const;
};

}  // namespace dm
