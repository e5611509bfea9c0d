/*
 * Builds the widget trees of the skin shop, its two list items and the try-skin offer in code,
 * each as a function registered under a template path. A builder gets a root object, hangs
 * pictures, labels and buttons under it, and stores references to the parts that change later in
 * the component on that root (ItemUI, ShopSkinMenu or TrySkinMenu). Clicks go the other way: each
 * button's listener calls a Pressed method of that same component. The native-ad slot is only a
 * named, sized root. The shop's builder loads the two item templates, so their paths must be
 * registered before it runs. Both screens are left inactive until their Show.
 */
#include "ui/meta/skin_screen_templates.h"

#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/meta/item_ui.h"
#include "ui/meta/shop_skin_menu.h"
#include "ui/meta/try_skin_menu.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/ui_build.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::GameObject;
using engine::RectTransform;

// Anchor points in the parent's 0 to 1 space with y upwards, so a part hung from kTop needs a
// negative y to sit inside its parent, and one hung from kBottom a positive y.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kItemButton{290.0f, 140.0f};
constexpr glm::vec2 kLidArea{300.0f, 172.0f};  // the lid pictures' 336 x 192 shape, a little smaller

constexpr glm::vec4 kCream{1.0f, 0.953f, 0.871f, 1.0f};
constexpr glm::vec4 kMint{0.62f, 0.886f, 0.784f, 1.0f};
constexpr glm::vec4 kMintShade{0.486f, 0.796f, 0.682f, 1.0f};
constexpr glm::vec4 kWood{0.851f, 0.584f, 0.369f, 1.0f};
constexpr glm::vec4 kWoodShade{0.753f, 0.478f, 0.271f, 1.0f};
constexpr glm::vec4 kStrawberry{1.0f, 0.361f, 0.478f, 1.0f};
// Alpha 0, for images that have to exist without being seen: the scroll area's drag catcher and
// the offer's backdrop before its fade.
constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

// A band across the whole width at the top (y > 0 from the top edge down) or bottom of `parent`.
engine::ui::Image& Band(engine::World& world, const char* name, engine::Transform& parent, bool top,
                        float from, float height, glm::vec4 colour) {
  // Both anchors share one y, so the width follows the parent while the height comes from the
  // offsets alone. For example, the header edge with from = 300 and height = 14 spans y -314 to
  // -300 from the top; a bottom band with the same numbers would span 300 to 314.
  RectTransform& rect = RectOf(world.CreateUiObject(name, &parent));
  const float edge = top ? 1.0f : 0.0f;
  rect.SetAnchors({0.0f, edge}, {1.0f, edge});
  if (top)
    rect.SetOffsets({0.0f, -from - height}, {0.0f, -from});
  else
    rect.SetOffsets({0.0f, from}, {0.0f, from + height});
  auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
  image.SetSprite("UI/White");
  image.SetColor(colour);
  // Bands are decoration and must not take presses or drags meant for what they overlap.
  image.raycastTarget = false;
  return image;
}

// The control goes on the picture's own object and is given that object's transform. The reference
// is returned so that callers can attach their click listener in the same statement.
AnimatedButton& MakeButton(GameObject& face) {
  auto& button = face.AddComponent<AnimatedButton>();
  button.tf = face.transform();
  return button;
}

// The text gets a child object of its own, so it can be placed off the centre of the face, to
// leave room for an icon beside it or to suit the button's artwork.
engine::ui::Text& ButtonLabel(engine::World& world, engine::Transform& face, const std::string& text,
                              glm::vec2 position, glm::vec2 size, float fontSize) {
  RectTransform& area = Element(world, "Label", face, kCentre, position, size);
  return Label(world, area, text, fontSize, kWhite);
}

// Fills in the fields ItemUI needs for a skin that is not owned yet. One face carries two
// alternative contents, the coin price and the "Free" ad mark, kept in separate objects so that
// either can be shown without the other. The listener captures the item by reference, which works
// because the item sits on the root of the tree that holds the button.
void BuildBuyButton(engine::World& world, RectTransform& card, ItemUI& item) {
  engine::ui::Image& face =
      Picture(world, "BuyCoin", card, kBottom, {0.0f, 95.0f}, kItemButton, "UI/ButtonGreen", true);
  (void)MakeButton(face.gameObject()).onClick().AddListener(item, [&item] { item.PressedBuyBtn(); });
  item.buyCoinObj = face.gameObject();
  // The coin is a child of the price, so hiding the price for an ad skin hides both.
  RectTransform& price = Element(world, "Price", face.transform(), kCentre, {34.0f, 8.0f}, {190, 100});
  // The Text is added by hand rather than through Label because the amount is not known here: it
  // is left without a string, and ItemUI reaches it through priceTxt.
  auto& priceLabel = price.gameObject().AddComponent<engine::ui::Text>();
  priceLabel.fontSize = 60.0f;
  priceLabel.raycastTarget = false;
  priceLabel.SetColor(kWhite);
  item.priceTxt = priceLabel;
  // Anchored to the middle of the price's left edge and pushed further left, so the coin stays in
  // front of the number.
  Picture(world, "Coin", price, {0.0f, 0.5f}, {-38.0f, -2.0f}, {84, 84}, "Icons/Coin").raycastTarget = false;
  RectTransform& ads = Element(world, "Ads", face.transform(), kCentre, {0.0f, 8.0f}, {270, 110});
  Picture(world, "Icon", ads, kCentre, {-70.0f, 0.0f}, {96, 96}, "Icons/Ads").raycastTarget = false;
  ButtonLabel(world, ads, "Free", {48.0f, 0.0f}, {150, 100}, 58.0f);
  item.adsObj = ads.gameObject();
}

// "Use" and "In use" have the same anchor, offset and size as the buy button, so the three are
// alternatives for one place on the card. Nothing here picks between them; ItemUI holds
// buyCoinObj, useObj and usedObj for that. Only "Use" is a button: "In use" has no control and
// lets presses through.
void BuildUseMarks(engine::World& world, RectTransform& card, ItemUI& item) {
  engine::ui::Image& use =
      Picture(world, "Use", card, kBottom, {0.0f, 95.0f}, kItemButton, "UI/ButtonPeach", true);
  ButtonLabel(world, use.transform(), "Use", {0.0f, 8.0f}, {270, 110}, 62.0f);
  (void)MakeButton(use.gameObject()).onClick().AddListener(item, [&item] { item.PressedUseBtn(); });
  item.useObj = use.gameObject();
  engine::ui::Image& used =
      Picture(world, "Used", card, kBottom, {0.0f, 95.0f}, kItemButton, "UI/ButtonGrey", true);
  used.raycastTarget = false;
  engine::ui::Image& tick =
      Picture(world, "Tick", used.transform(), kCentre, {-92.0f, 8.0f}, {84, 84}, "Icons/Ok");
  tick.raycastTarget = false;
  ButtonLabel(world, used.transform(), "In use", {36.0f, 8.0f}, {200, 100}, 50.0f);
  item.usedObj = used.gameObject();
}

// Gold sparks over the card, shown only while a purchase plays them.
GameObject& BuildBurst(engine::World& world, RectTransform& card) {
  constexpr int kSparks = 10;
  // A holder of zero size at the lid's own anchor and offset (140 below the card's top), so the
  // sparks start from the middle of the lid.
  RectTransform& holder = Element(world, "Vfx", card, kTop, {0.0f, -140.0f}, {0, 0});
  for (int i = 0; i < kSparks; ++i) {
    // Even sparks are 70 units wide and odd ones 46, which gives five of each size. All ten start
    // on the same point.
    const glm::vec2 size = (i % 2 == 0) ? glm::vec2(70.0f) : glm::vec2(46.0f);
    Picture(world, "Spark", holder, kCentre, {0.0f, 0.0f}, size, "Icons/Star").raycastTarget = false;
  }
  // Switched off as a whole through the holder, so whoever plays the burst has just one object to
  // activate.
  holder.gameObject().SetActive(false);
  return holder.gameObject();
}

void RegisterItemSkin(engine::Resources& resources) {
  resources.RegisterUi(std::string(kItemSkinTemplatePath), [](GameObject& root) {
    engine::World& world = root.world();
    RectTransform& card = RectOf(root);
    // Same size as the grid's cells, since the offsets of the card's parts are worked out for 330
    // x 450.
    card.SetSizeDelta(ShopSkinMenu::kCellSize);
    auto& face = root.AddComponent<engine::ui::Image>();
    face.SetSprite("UI/Panel");
    face.type = engine::ui::ImageType::Sliced;
    // With this left on, a drag that starts on a card would stop at the card and the list would
    // not scroll.
    face.raycastTarget = false;  // the list under it catches the drag
    auto& item = root.AddComponent<ItemUI>();
    // The lid sits on a little mint stand, as on the shop's shelf.
    Picture(world, "Stand", card, kTop, {0.0f, -228.0f}, {250, 22}, "UI/White").SetColor(kMintShade);
    // "CupHead/0" is only the picture the template starts with; ItemUI gets the image through
    // cupHeadImg to change it for its own skin.
    engine::ui::Image& lid = Picture(world, "CupHead", card, kTop, {0.0f, -140.0f}, kLidArea, "CupHead/0");
    lid.preserveAspect = true;
    lid.raycastTarget = false;
    item.cupHeadImg = lid;
    BuildBuyButton(world, card, item);
    BuildUseMarks(world, card, item);
    // Hung from the card's top right corner and moved 36 units inwards on both axes.
    engine::ui::Image& notice =
        Picture(world, "Notice", card, {1.0f, 1.0f}, {-36.0f, -36.0f}, {76, 76}, "UI/ButtonRound");
    notice.SetColor(kStrawberry);
    notice.raycastTarget = false;
    ButtonLabel(world, notice.transform(), "!", {0.0f, 4.0f}, {76, 76}, 54.0f);
    item.noticeObj = notice.gameObject();
    item.vfx = BuildBurst(world, card);
  });
}

// The slot has the size of a skin card, so it fills one ordinary grid cell when it is shown. It
// has no picture of its own: until an ad view is built in it, an active slot would be a blank gap
// in the list.
void RegisterItemNative(engine::Resources& resources) {
  resources.RegisterUi(std::string(kItemNativeTemplatePath), [](GameObject& root) {
    root.SetName("NativeAdSlot");
    RectOf(root).SetSizeDelta(ShopSkinMenu::kCellSize);
  });
}

// The mint band is 300 high, so the title and the back button, both at y = -150, sit on its middle
// line. The subtitle at y = -440 goes between the header and the list, whose top edge is 530 below
// the screen's top.
void BuildShopHeader(engine::World& world, RectTransform& screen, ShopSkinMenu& shop) {
  Band(world, "HeaderBand", screen, true, 0.0f, 300.0f, kMint);
  Band(world, "HeaderEdge", screen, true, 300.0f, 14.0f, kMintShade);
  engine::ui::Image& ribbon =
      Picture(world, "Title", screen, kTop, {0.0f, -150.0f}, {620, 150}, "UI/PanelHeader", true);
  ribbon.raycastTarget = false;
  Title(world, ribbon.transform(), "Cup Shop", 80.0f);
  engine::ui::Image& back =
      Picture(world, "Back", screen, {0.0f, 1.0f}, {100.0f, -150.0f}, {150, 150}, "Icons/Close");
  (void)MakeButton(back.gameObject()).onClick().AddListener(shop, [&shop] { shop.PressedBackBtn(); });
  // Left of the wallet, which shows at the top right while the shop is open.
  RectTransform& hint = Element(world, "Subtitle", screen, {0.0f, 1.0f}, {360.0f, -440.0f}, {640, 110});
  Label(world, hint, "Pick a lid for your cup", 48.0f, kPlum).alignment = engine::ui::Alignment::MiddleLeft;
}

// Builds the scrolling area as a masked view with a taller content object inside it. The view
// stretches with the screen, from 200 units above the bottom to 530 below the top; the shop keeps
// it as scrollRect, so its lower edge can be raised to kListBottomWithMrec when an MREC takes the
// space.
void BuildShopList(engine::World& world, RectTransform& screen, ShopSkinMenu& shop) {
  RectTransform& view = RectOf(world.CreateUiObject("ScrollView", &screen));
  view.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  view.SetOffsets(ShopSkinMenu::kListBottom, {0.0f, -530.0f});
  // Invisible, yet needed: it receives the drags that the cards let through, and it gives the mask
  // its shape. Hiding the mask graphic keeps the white sprite from being drawn.
  auto& catcher = view.gameObject().AddComponent<engine::ui::Image>();
  catcher.SetSprite("UI/White");
  catcher.SetColor(kClear);
  view.gameObject().AddComponent<engine::ui::Mask>().showMaskGraphic = false;
  auto& scroll = view.gameObject().AddComponent<engine::ui::ScrollRect>();
  // Three columns of 330 with two gaps of 25 need 1040 units, so a width of 1060 leaves 20 to
  // spare. The height starts at 0, because the number of rows depends on the items added later.
  RectTransform& content = Element(world, "Content", view, kTop, {0.0f, 0.0f}, {1060.0f, 0.0f});
  // With the pivot on the top edge, a change of height extends the content downwards and leaves
  // the first row where it is.
  content.SetPivot({0.5f, 1.0f});
  auto& grid = content.gameObject().AddComponent<engine::ui::GridLayoutGroup>();
  grid.cellSize = ShopSkinMenu::kCellSize;
  grid.spacing = ShopSkinMenu::kCellSpacing;
  grid.constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid.constraintCount = ShopSkinMenu::kColumns;
  grid.childAlignment = engine::ui::Alignment::UpperCenter;
  grid.padding.top = ShopSkinMenu::kListPadding;
  grid.padding.bottom = ShopSkinMenu::kListPadding;
  scroll.content = content;
  shop.scrollRect = view;
  shop.parentItemUI = content;
}

// The screen's root carries both the full-size wall and the ShopSkinMenu component. The component
// is added before the header and the list are built, because both helpers need it for listeners
// and references.
void RegisterShopSkinMenu(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathShopSkinMenu), [](GameObject& root) {
    engine::World& world = root.world();
    engine::Resources& templates = world.resources();
    RectTransform& screen = RectOf(root);
    screen.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    auto& wall = root.AddComponent<engine::ui::Image>();
    wall.SetSprite("UI/White");
    wall.SetColor(kCream);  // the shop covers the level and takes every press
    auto& shop = root.AddComponent<ShopSkinMenu>();
    BuildShopHeader(world, screen, shop);
    BuildShopList(world, screen, shop);
    // The counter the list stands on; the banner shows over it.
    Band(world, "Counter", screen, false, 0.0f, ShopSkinMenu::kListBottom.y - 14.0f, kWood);
    Band(world, "CounterTop", screen, false, ShopSkinMenu::kListBottom.y - 14.0f, 14.0f, kWoodShade);
    // These lookups are why the item templates come before the shop in
    // RegisterSkinScreenTemplates. The shop keeps plain pointers and does not own the templates.
    shop.itemUITemplate = templates.Load(kItemSkinTemplatePath);
    shop.nativeTemplateUI = templates.Load(kItemNativeTemplatePath);
    root.SetActive(false);  // closed until its first Show
  });
}

// Both buttons hang from the screen and not from the board. TrySkinMenu scales the board, the
// take-it button and the no-thanks button up from zero at different times; as children of the
// board, the buttons would also be scaled by its animation.
void BuildOfferButtons(engine::World& world, RectTransform& screen, TrySkinMenu& offer) {
  engine::ui::Image& take =
      Picture(world, "TakeIt", screen, kCentre, {0.0f, 40.0f}, {560, 160}, "UI/ButtonGreen", true);
  Picture(world, "Ads", take.transform(), kCentre, {-150.0f, 8.0f}, {104, 104}, "Icons/Ads").raycastTarget =
      false;
  ButtonLabel(world, take.transform(), "Get it", {50.0f, 8.0f}, {300, 120}, 68.0f);
  (void)MakeButton(take.gameObject()).onClick().AddListener(offer, [&offer] { offer.PressedTakeItBtn(); });
  offer.takeItBtn = take.transform();
  engine::ui::Image& skip =
      Picture(world, "NoThanks", screen, kCentre, {0.0f, -112.0f}, {400, 140}, "UI/ButtonGrey", true);
  ButtonLabel(world, skip.transform(), "No, thanks", {0.0f, 8.0f}, {380, 110}, 52.0f);
  (void)MakeButton(skip.gameObject()).onClick().AddListener(offer, [&offer] { offer.PressedNoThankBtn(); });
  offer.skipBtn = skip.transform();
}

void RegisterTrySkinMenu(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathTrySkinMenu), [](GameObject& root) {
    engine::World& world = root.world();
    RectTransform& screen = RectOf(root);
    screen.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    auto& offer = root.AddComponent<TrySkinMenu>();
    engine::ui::Image& shade = Stretched(world, "Bg", screen).gameObject().AddComponent<engine::ui::Image>();
    shade.SetSprite("UI/White");
    // Starts transparent because TrySkinMenu::Show fades it in to kBackdropAlpha.
    shade.SetColor(kClear);
    offer.bg = shade;
    // The board and its buttons stay above the bottom 791 units, where the MREC shows.
    engine::ui::Image& board =
        Picture(world, "Board", screen, kCentre, {0.0f, 430.0f}, {860, 740}, "UI/Panel", true);
    // The ribbon, glow, lid and caption are children of the board, so scaling this one transform
    // makes them all grow together.
    offer.board = board.transform();
    engine::ui::Image& ribbon =
        Picture(world, "Header", board.transform(), kTop, {0.0f, 0.0f}, {600, 150}, "UI/PanelHeader", true);
    ribbon.raycastTarget = false;
    Title(world, ribbon.transform(), "Try a new lid!", 64.0f);
    engine::ui::Image& glow =
        Picture(world, "Glow", board.transform(), kCentre, {0.0f, 40.0f}, {460, 460}, "UI/SkinGlow");
    glow.raycastTarget = false;
    // 504 x 288 is the 336 x 192 lid picture at one and a half times its size, so it fills the
    // area without distortion.
    engine::ui::Image& lid =
        Picture(world, "CupHead", board.transform(), kCentre, {0.0f, 40.0f}, {504, 288}, "CupHead/0");
    lid.preserveAspect = true;
    lid.raycastTarget = false;
    offer.cupHeadImg = lid;
    RectTransform& caption = Element(world, "Caption", board.transform(), kBottom, {0.0f, 100.0f}, {760, 90});
    Label(world, caption, "Watch an ad to keep it", 48.0f, kPlum);
    BuildOfferButtons(world, screen, offer);
    // Has to be inactive before the first Show: TrySkinMenu::Show notes whether the wallet was up
    // only while its object is inactive, and an active root would make it forget to bring the
    // wallet back.
    root.SetActive(false);
  });
}

}  // namespace

// The two list items go first, so their paths are known by the time the shop's builder loads them.
void RegisterSkinScreenTemplates(engine::Resources& resources) {
  RegisterItemSkin(resources);
  RegisterItemNative(resources);
  RegisterShopSkinMenu(resources);
  RegisterTrySkinMenu(resources);
}

}  // namespace dm
