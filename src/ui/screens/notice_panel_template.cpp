/*
 * Builds the notice popup in code on a given UI root and registers the form of it whose button
 * closes it. BuildNoticePanel stretches the root, adds the panel component, then creates backdrop,
 * dialog and indicator, storing in the panel the references its Show and Hide work on. The
 * button's action is left to the caller, so the same build can serve another popup with its own
 * label and handler.
 */
#include "ui/screens/notice_panel_template.h"

#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/notice_panel.h"

namespace dm {
namespace {
using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
constexpr glm::vec2 kDialogSize{900.0f, 700.0f};
constexpr glm::vec2 kIndicatorSize{150.0f, 150.0f};

// The cast is unchecked, so pass only UI objects, whose transform is a RectTransform.
RectTransform& Rect(GameObject& object) {
  return static_cast<RectTransform&>(object.transform());
}

// Both anchors sit on one point, so the size delta is the element's real size and not a margin
// against the parent. With anchor {0.5, 1.0} and position {0, -175} the element is placed 175
// units below the middle of the parent's top edge.
GameObject& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
  GameObject& object = parent.world().CreateUiObject(name, &parent.transform());
  RectTransform& rect = Rect(object);
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return object;
}

// Anchors on the parent's corners with zero offsets make the child follow the parent's size.
GameObject& Stretched(GameObject& parent, const char* name) {
  GameObject& object = parent.world().CreateUiObject(name, &parent.transform());
  Rect(object).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  Rect(object).SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  return object;
}

engine::ui::Text& Label(GameObject& parent, std::string text, float size, glm::vec4 colour) {
  auto& label = Stretched(parent, "Label").AddComponent<engine::ui::Text>();
  label.fontSize = size;
  // A label lets presses through, so a tap on a button's text still reaches the button.
  label.raycastTarget = false;
  label.SetColor(colour);
  label.SetText(std::move(text));
  return label;
}

engine::ui::Image& Picture(GameObject& object, const char* sprite, bool sliced = false) {
  auto& image = object.AddComponent<engine::ui::Image>();
  image.SetSprite(sprite);
  // Slicing keeps the sprite's corners undistorted at any panel or button size; icons keep the
  // default type.
  if (sliced) image.type = engine::ui::ImageType::Sliced;
  return image;
}

AnimatedButton& BuildDialog(NoticePanel& panel, GameObject& dialog, std::string_view buttonText) {
  Picture(dialog, "UI/Panel", true);
  GameObject& header = Element(dialog, "Header", {0.5f, 1.0f}, {0.0f, 0.0f}, {560.0f, 150.0f});
  Picture(header, "UI/PanelHeader", true).raycastTarget = false;
  Label(header, "Notice", 64.0f, glm::vec4(1.0f));

  GameObject& picture = Element(dialog, "NoInternet", {0.5f, 1.0f}, {0.0f, -175.0f}, {160.0f, 160.0f});
  Picture(picture, "Icons/NoInternet").raycastTarget = false;
  // NoticePanel::Show turns this picture on for a connection notice and off for a plain one.
  panel.noInternetObj = picture;

  // Room for four lines between the button and the picture, so a long message never runs into either.
  GameObject& text = Element(dialog, "Content", {0.5f, 0.5f}, {0.0f, 0.0f}, {780.0f, 260.0f});
  // The text starts empty because Show writes the panel's content into it at each opening.
  panel.contentTxt = Label(text, "", 54.0f, kPlum);

  GameObject& button = Element(dialog, "Button", {0.5f, 0.0f}, {0.0f, 130.0f}, {440.0f, 160.0f});
  Picture(button, "UI/ButtonGreen", true);
  Label(button, std::string(buttonText), 60.0f, glm::vec4(1.0f));
  auto& press = button.AddComponent<AnimatedButton>();
  press.tf = button.transform();
  return press;
}

// The indicator pulses gently so a player sees the game is still waiting for the network.
void BuildIndicator(NoticePanel& panel, GameObject& root) {
  // The indicator hangs on the root, not on the dialog: closing scales the dialog to zero, which
  // would take a child of it out of sight too.
  GameObject& indicator = Element(root, "VfxNoInternet", {1.0f, 1.0f}, {-110.0f, -240.0f}, kIndicatorSize);
  Picture(indicator, "Icons/NoInternet").raycastTarget = false;
  // Yoyo plays every second pass backwards, so the scale swings to 1.12 and back, 0.6 s each way,
  // without a jump.
  engine::tween::Scale(indicator.transform(), 1.12f, 0.6)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  // Hidden until a connection notice has finished shrinking; the next connection notice hides it
  // again.
  indicator.SetActive(false);
  panel.vfxNoInternet = indicator;
}

}  // namespace

NoticePanelParts BuildNoticePanel(GameObject& root, std::string_view buttonText) {
  Rect(root).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  Rect(root).SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  auto& panel = root.AddComponent<NoticePanel>();
  engine::ui::Image& backdrop = Picture(Stretched(root, "Bg"), "UI/White");
  // Black but fully clear; popup_motion::Open raises only the alpha, to 0.85.
  backdrop.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  panel.bg = backdrop;
  GameObject& dialog = Element(root, "Popup", {0.5f, 0.5f}, {0.0f, 60.0f}, kDialogSize);
  panel.popup = dialog.transform();
  AnimatedButton& button = BuildDialog(panel, dialog, buttonText);
  BuildIndicator(panel, root);
  root.SetActive(false);
  // Both references point into the root's own hierarchy, so they are valid only while the root
  // lives.
  return {panel, button};
}

void RegisterNoticeMenuTemplate(engine::Resources& resources) {
  resources.RegisterUi("UI/NoticeMenu", [](GameObject& root) {
    NoticePanelParts parts = BuildNoticePanel(root, "OK");
    // The listener captures the panel by reference, which holds because the button is a descendant
    // of the panel's own root.
    NoticePanel& panel = parts.panel;
    (void)parts.button.onClick().AddListener(panel, [&panel] { panel.Hide(); });
  });
}

}  // namespace dm
