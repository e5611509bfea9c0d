#pragma once

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/pointer_handlers.h"

/// The shrink-while-held behaviour shared by the game's press controls.
namespace dm::press_feedback {

/// Scale of the pressed graphic relative to its normal scale.
inline constexpr float kPressedScale = 0.9f;

/// A primary, interactable press shrinks `tf` once; returns whether the press counted.
bool Press(const engine::ui::PointerEventData& event, bool interactable,
           const engine::Ref<engine::Transform>& tf, bool& isCLicked);
/// An interactable release (of any button) restores a shrunk `tf`; returns whether the release counted.
bool Release(bool interactable, const engine::Ref<engine::Transform>& tf, bool& isCLicked);
/// Plays "Button" when a sound manager exists.
void PlayButtonSound();

}  // namespace dm::press_feedback
