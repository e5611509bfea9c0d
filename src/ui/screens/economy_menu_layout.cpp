/*
 * Puts the coin wallet together: a canvas of its own, a holder with the wallet component, a card
 * with icon and counter, a particle burst and a pool of flying coins. The coin template has to be
 * registered before the wallet is added, as the wallet loads it by path. Flying coins are spawned
 * under the holder and not under the card, so hiding the card does not hide coins in flight.
 */
#include "ui/screens/economy_menu_layout.h"

#include "core/services/object_pool.h"
#include "core/services/sorting_orders.h"
#include "engine/fx/fx_drawer.h"
#include "engine/fx/particle_effect.h"
#include "engine/resources/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/meta/canvas_adapter.h"
#include "ui/screens/economy_menu.h"

namespace dm {
namespace {
using engine::GameObject;
using engine::RectTransform;

constexpr const char* kCoinTemplate = "UI/CoinUI";
constexpr glm::vec2 kCoinSize{100.0f, 100.0f};
constexpr glm::vec2 kCardSize{340.0f, 130.0f};
constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
constexpr int kWalletCanvasOrder = 5;  // over the screens, under the popups (rating, notices, ads loading)

GameObject& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
  GameObject& object = parent.world().CreateUiObject(name, &parent.transform());
  auto& rect = static_cast<RectTransform&>(object.transform());
  // Both anchors are the same point, so the size delta is the plain size and the position is
  // measured from that point of the parent.
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return object;
}

// A quick burst of gold glints around the wallet's coin as a gain lands.
engine::ParticleEffect& AddCoinSparkle(engine::World& scene) {
  engine::ParticleSettings sparkle;
  sparkle.maxParticles = 24;
  sparkle.burstCount = 18;
  sparkle.startSpeed = {9.0f, 13.0f};
  sparkle.startSize = {0.3f, 0.55f};
  sparkle.lifetime = {0.35f, 0.6f};
  sparkle.drag = 5.0f;
  sparkle.fadeOutFraction = 0.5f;
  sparkle.colors = {{1.0f, 0.82f, 0.37f, 1.0f}, {1.0f, 0.878f, 0.541f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.9f}};
  // Made in the world and not under the canvas: the wallet turns its icon's screen position into a
  // world point and moves the burst there before playing it.
  GameObject& holder = scene.CreateObject("CoinVfx");
  auto& burst = holder.AddComponent<engine::ParticleEffect>(sparkle);
  burst.texturePath = "Fluid/Blob";
  burst.sortingOrder = SortingOrders::kCoinEffect;
  holder.AddComponent<engine::FxDrawer<engine::ParticleEffect>>();
  return burst;
}

}  // namespace

void RegisterCoinTemplate(engine::Resources& resources) {
  resources.RegisterUi(kCoinTemplate, [](GameObject& root) {
    static_cast<RectTransform&>(root.transform()).SetSizeDelta(kCoinSize);
    auto& image = root.AddComponent<engine::ui::Image>();
    image.SetSprite("Icons/Coin");
    // Coins fly over the screens and must not take taps meant for the buttons below.
    image.raycastTarget = false;
  });
}

EconomyMenu& AddEconomyMenu(engine::World& scene) {
  GameObject& canvasObject = scene.CreateUiObject("WalletCanvas");
  auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = kWalletCanvasOrder;
  canvasObject.AddComponent<CanvasAdapter>();

  GameObject& holder = scene.CreateUiObject("EconomyMenu", &canvasObject.transform());
  auto& holderRect = static_cast<RectTransform&>(holder.transform());
  holderRect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  holderRect.SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  // Inactive while it is being wired. The wallet's Start writes the stored total through coinText
  // and silently skips it when that reference is still empty.
  holder.SetActive(false);
  auto& wallet = holder.AddComponent<EconomyMenu>();

  // Top right, under the replay and skip buttons of the in-level screen, so it covers none of them.
  GameObject& card = Element(holder, "Graphic", {1.0f, 1.0f}, {-200.0f, -440.0f}, kCardSize);
  auto& back = card.AddComponent<engine::ui::Image>();
  back.SetSprite("UI/Panel");
  back.type = engine::ui::ImageType::Sliced;
  back.raycastTarget = false;
  GameObject& icon = Element(card, "CoinImg", {0.0f, 0.5f}, {70.0f, 4.0f}, {110.0f, 110.0f});
  auto& iconImage = icon.AddComponent<engine::ui::Image>();
  iconImage.SetSprite("Icons/Coin");
  iconImage.raycastTarget = false;
  // Measured from the card's left side, the icon covers 15 to 125 and the count 130 to 320. The
  // text is aligned left, so longer totals grow away from the icon.
  GameObject& count = Element(card, "Coin", {1.0f, 0.5f}, {-115.0f, 4.0f}, {190.0f, 100.0f});
  auto& label = count.AddComponent<engine::ui::Text>();
  label.fontSize = 64.0f;
  label.alignment = engine::ui::Alignment::MiddleLeft;
  label.raycastTarget = false;
  label.SetColor(kPlum);

  wallet.graphic = card;
  wallet.coinImg = icon.transform();
  wallet.coinText = label;
  wallet.coin_vfx = AddCoinSparkle(scene);
  // Without the template coinUITemplate stays null, and the wallet then books gains at once with
  // no coins flying. The pool holds the ten coins of one gain.
  if (const engine::Template* coin = scene.resources().Load(kCoinTemplate)) {
    wallet.coinUITemplate = coin;
    ObjectPool::CreatePool(*coin, EconomyMenu::kFlyingCoins);
  }
  holder.SetActive(true);
  return wallet;
}

}  // namespace dm
