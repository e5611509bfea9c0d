#pragma once

#include "engine/fx/particle_effect.h"
#include "engine/resources/resources.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/owned_callback.h"
#include "engine/ui/text.h"

namespace dm {

/// The wallet: the coin counter on menus and end screens, and the one place coins are booked into
/// the stored total, with coins flying in from where they were earned and the counter stepping to the
/// new total. Not a screen: its own object stays active for the whole game scene; only `graphic` is
/// shown and hidden.
class EconomyMenu final : public engine::Behaviour {
 public:
  static constexpr int kFlyingCoins = 10;
  static constexpr double kCountStep = 0.02;  ///< seconds between two counter steps

  /// The scene's wallet: the first one created; null when there is none.
  [[nodiscard]] static EconomyMenu* instance() noexcept { return registered.Get(); }

  engine::Ref<engine::ui::Text> coinText;            ///< the coin count
  engine::Ref<engine::Transform> coinImg;            ///< the wallet's coin icon, where flying coins land
  const engine::Template* coinUITemplate = nullptr;  ///< one flying coin (pooled)
  engine::Ref<engine::GameObject> graphic;           ///< the visible wallet panel
  engine::Ref<engine::ParticleEffect> coin_vfx;      ///< played when a gain is booked; may be empty

  void Awake() override;
  void Start() override;

  /// Shows the wallet panel.
  void Show();
  /// Hides the wallet panel.
  void Hide();
  /// The counter shows `coin` in decimal, without grouping.
  void SetCoinTxt(int coin);
  /// Books `coinAdd` coins (negative: a payment) into the stored total, exactly once. With an origin
  /// ten coins fly from it to the icon: the amount is booked as the first lands (0.6 s) and `callback`
  /// runs as the last lands (1.05 s). Without one it is booked now and `callback` is not used.
  void AddGold(int coinAdd, engine::Transform* tfOrigin, engine::OwnedCallback<> callback = {});

  /// Whether a counter run is still stepping.
  [[nodiscard]] bool IsCounting() const noexcept { return runningCounters > 0; }

 private:
  /// Books the amount, then steps the counter from the old total to the new one.
  engine::Routine EffectCoinMoneyPanel(int coinAdd);
  void FlyCoin(int index, glm::vec2 origin, int coinAdd, const engine::OwnedCallback<>& callback);
  void LandCoin(engine::GameObject& coin, int index, int coinAdd, const engine::OwnedCallback<>& callback);
  /// Plays the gain burst over the wallet's coin icon.
  void PlayCoinVfx();
  /// The amount into the stored total and the running totals; returns the total before it.
  int Book(int coinAdd);

  int runningCounters = 0;
  static inline engine::Ref<EconomyMenu> registered;
};

}  // namespace dm
