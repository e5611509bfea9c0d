#pragma once

#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace engine {
struct EventArgs;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace dm {

/// One cup skin in the shop list, in one of four states: buy with coins (price shown), get by a
/// rewarded ad, use, or in use. Exactly one item is in use: the one that becomes used tells the others
/// through "ChangeSkin".
class ItemUI final : public engine::Behaviour {
 public:
  static constexpr double kPopSeconds = 0.25;
  static constexpr double kPopStagger = 0.1;  ///< item n pops in n times this after the opening
  static constexpr double kBurstSeconds = 0.6;
  static constexpr float kBurstReach = 150.0f;  ///< canvas units the sparks fly out

  int id = 0;
  int price = 0;  ///< coins; 0 or less: the skin is had by watching a rewarded ad
  engine::Ref<engine::ui::Text> priceTxt;
  engine::Ref<engine::GameObject> buyCoinObj;  ///< the buy button
  engine::Ref<engine::GameObject> adsObj;      ///< the watch-an-ad badge inside the buy button
  engine::Ref<engine::GameObject> useObj;
  engine::Ref<engine::GameObject> usedObj;
  engine::Ref<engine::GameObject> noticeObj;  ///< the can-buy-now badge
  engine::Ref<engine::GameObject> vfx;        ///< purchase burst: its children fly out; may be empty
  engine::Ref<engine::ui::Image> cupHeadImg;
  bool isFirst = false;

  /// Takes id, price and picture on the first call; every call refreshes the state and the badge and
  /// replays the pop-in.
  void Init(int skinId, int skinPrice);
  /// Ad skin: asks for the rewarded ad, whose completion alone grants it. Coin skin: pays through the
  /// wallet, or tells the player the coins are short.
  void PressedBuyBtn();
  /// Equips the skin (owning it first) and tells the cup and the other items.
  void PressedUseBtn();
  /// The skin has been paid for or earned: the burst, then it is put on.
  void Buy();
  /// The badge shows exactly while the skin can be bought now.
  void SetNotice();
  /// Another skin went on: this one, if it was in use, offers its use button again.
  void ChangeSkin(const engine::EventArgs& event);

  /// Listens to "ChangeSkin" and "SpendCoin" for the life of the item.
  void Start() override;

 private:
  void ShowState();
  void PlayBurst();
};

}  // namespace dm
