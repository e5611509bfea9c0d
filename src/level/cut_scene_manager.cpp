/*
 * Plays the level's cut scenes as timed routines over the door, the customer, the speech bubble
 * and the blurred background. OnStartSceneSpecial, OnEndScene and CharacterDrink first call
 * StopScenes and then store their routine in running, so one scene runs at a time;
 * OnStartSceneNormal sets its picture at once without a routine. The customer follows from the
 * current level's theme, and levelController supplies the target colour and toppings. Scenes clear
 * running before their final hand-over to a callback, the ingame manager or the end screens.
 */
#include "level/cut_scene_manager.h"

#include <string>

#include "core/game/game_manager.h"
#include "core/game/level_controller.h"
#include "core/progress/user_config.h"
#include "core/services/sound_service.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "level/character.h"
#include "level/ingame_manager.h"

namespace dm {
namespace {

// The entrance waits add up to 0.1 + 1.0 + 1.5 + 2.0 + 0.5 = 5.1 seconds, plus the blur fade; the
// closing scene takes 0.25 + 0.5 = 0.75 seconds before the level ends.
constexpr double kEntranceSettle = 0.1;
constexpr double kKnockSeconds = 1.0;
constexpr double kOpenSeconds = 1.5;
constexpr double kTalkSeconds = 2.0;
constexpr double kCloseSeconds = 0.5;
constexpr double kEndFadeSeconds = 0.25;
constexpr double kEndOpenSeconds = 0.5;
constexpr float kConfettiSoundDelay = 0.1f;

EndScreens* Screens() {
  GameManager* games = GameManager::Existing();
  return games ? games->endScreens.Get() : nullptr;
}

// A hard cut: no cross-fade, and the new attachments at once.
void MakeHardCut(engine::anim::TrackEntry* entry) {
  if (!entry) return;
  entry->mixDuration = 0.0f;
  entry->attachmentThreshold = 1.0f;
}

void ShowPicture(engine::SpriteRenderer* picture, bool shown, const std::string& path = {}) {
  if (!picture) return;
  if (shown) picture->SetSprite(GameManager::LoadSprite(path));
  picture->gameObject().SetActive(shown);
}

}  // namespace

void CutSceneManager::Awake() {
  Singleton<CutSceneManager>::Awake();
  // A duplicate must not bind itself, or the run would point at an object other than the
  // singleton.
  if (isDuplicate) return;
  if (IngameManager* run = IngameManager::Existing()) run->cutScenes.Bind(*this);
}

void CutSceneManager::OnDestroy() {
  // Only the bound instance clears the link, so destroying a duplicate leaves the working one in
  // place.
  if (IngameManager* run = IngameManager::Existing(); run && run->cutScenes.Get() == this)
    run->cutScenes.Reset();
}

eTypeLevel CutSceneManager::CurrentTheme() {
  const GameManager* games = GameManager::Existing();
  if (!games) return eTypeLevel::None;
  const auto& themes = games->dataLevel.dataLevels;
  // Levels count from 1, so level 1 reads entry 0. A level of 0 would turn into a huge unsigned
  // index, which the size check below answers with None.
  const auto index =
      static_cast<std::size_t>(GameManager::PlayableLevel(UserConfig::Instance().CurLevel()) - 1);
  return index < themes.size() ? themes[index].eTypeLevel : eTypeLevel::None;
}

Character* CutSceneManager::curCharacter() const {
  // Theme None has no customer; the catalogue check makes sure every shipped level has one.
  const int theme = static_cast<int>(CurrentTheme());
  if (theme < 1 || static_cast<std::size_t>(theme) > characters.size()) return nullptr;
  // The list must follow the enum's numeric order: theme 1 takes characters[0].
  return characters[static_cast<std::size_t>(theme - 1)].Get();
}

engine::Transform* CutSceneManager::CupPivot() {
  const Character* character = curCharacter();
  return character ? character->pivotCup.Get() : nullptr;
}

void CutSceneManager::LoadLevel() {
  // Cleared first, so after a failed load LoadTargetLevel finds null and returns instead of
  // reading the previous level's target.
  levelController = nullptr;
  const std::string path =
      "Levels/" + std::to_string(GameManager::PlayableLevel(UserConfig::Instance().CurLevel()));
  if (const engine::Template* level = GameManager::LoadAsset(path))
    levelController = world().resources().Inspect(*level).GetComponent<LevelController>();
}

void CutSceneManager::LoadTargetLevel() {
  const LevelController* level = levelController.Get();
  if (!level) return;
  if (engine::SpriteRenderer* water = waterRend.Get()) water->SetColor(TargetColorOf(level->infoLevel));
  // These record which slots were filled. An unfilled slot is hidden at the end, since an earlier
  // picture may still be up. Bottom toppings use one slot and the other types share the top one;
  // if two land in the same slot, the later in the list wins.
  bool top = false;
  bool bottom = false;
  for (const InfoTopping& topping : level->infoLevel.infoToppings) {
    if (topping.ratio <= 0.0f) continue;
    const bool sinks = topping.eTypeTopping == eTypeTopping::Bottom;
    const std::string path = std::string("Icons/ToppingTarget/") +
                             std::string(ToppingFolder(topping.eTypeTopping)) + "/" +
                             std::to_string(topping.id);
    ShowPicture(sinks ? topping_Bot_Rend.Get() : topping_Top_Rend.Get(), true, path);
    (sinks ? bottom : top) = true;
  }
  if (!top) ShowPicture(topping_Top_Rend.Get(), false);
  if (!bottom) ShowPicture(topping_Bot_Rend.Get(), false);
}

// Killing the tweens is needed as well, since a bubble growth or blur fade started by a scene
// would go on without its routine. The stopped scene's remaining steps, its callback included, do
// not run.
void CutSceneManager::StopScenes() {
  if (IsRunning(running)) StopRoutine(running);
  running = {};
  if (engine::Transform* bubble = bubbleChat.Get()) world().tweens().Kill(*bubble);
  if (engine::SpriteRenderer* blur = bgBlurRend.Get()) world().tweens().Kill(*blur);
}

// Sets directly the state in which Entrance ends, with the door closed, the blur up and the bubble
// shrunk to nothing, except that the customers are hidden.
void CutSceneManager::OnStartSceneNormal() {
  StopScenes();
  for (const engine::Ref<Character>& character : characters) {
    if (Character* customer = character.Get()) customer->gameObject().SetActive(false);
  }
  PlayDoor(kDoorCloseIdle, true, false);
  SetBlurAlpha(kBlurAlpha);
  SetBubbleScale(0.0f);
}

void CutSceneManager::OnStartSceneSpecial(engine::OwnedCallback<> onDone) {
  StopScenes();
  running = StartRoutine(Entrance(std::move(onDone)));
}

void CutSceneManager::OnEndScene() {
  StopScenes();
  running = StartRoutine(EndRoutine());
}

void CutSceneManager::CharacterDrink(engine::OwnedCallback<> evt) {
  StopScenes();
  running = StartRoutine(Drinking(std::move(evt)));
}

engine::Routine CutSceneManager::Entrance(engine::OwnedCallback<> onDone) {
  LoadLevel();
  Character* customer = ShowOnlyCurrentCharacter();
  SetBlurAlpha(0.0f);
  SetBubbleScale(0.0f);
  MoveBubbleTo(customer);
  if (customer) customer->Play(Character::kIdle, true);
  PlayDoor(kDoorCloseIdle, true, true);
  co_await engine::Wait(kEntranceSettle);

  LoadTargetLevel();
  PlayDoor(kDoorKnock, true, false);
  Sounds().PlaySound(SoundId::Knocking);
  co_await engine::Wait(kKnockSeconds);

  PlayDoor(kDoorOpen, false, true);
  QueueDoor(kDoorOpenIdle);
  Sounds().PlaySound(SoundId::OpenDoor);
  co_await engine::Wait(kOpenSeconds);

  Sounds().PlaySound(CurrentTheme() == eTypeLevel::BananaCat ? SoundId::CatTalk : SoundId::Talking);
  // Looked up again after the waits, because the earlier pointer might no longer be valid.
  if (Character* speaker = curCharacter()) {
    speaker->Play(Character::kTalk, false);
    speaker->Queue(Character::kIdle, true);
  }
  if (engine::Transform* bubble = bubbleChat.Get())
    engine::tween::Scale(*bubble, 1.0f, kBubbleGrowSeconds).SetDelay(kBubbleGrowDelay);
  co_await engine::Wait(kTalkSeconds);

  SetBubbleScale(0.0f);
  PlayDoor(kDoorClose, false, true);
  QueueDoor(kDoorCloseIdle);
  Sounds().PlaySound(SoundId::CloseDoor);
  co_await engine::Wait(kCloseSeconds);

  FadeBlur(kBlurAlpha);
  co_await engine::Wait(kBlurFadeSeconds);
  // Cleared before the callback: if onDone starts another scene, StopScenes then finds nothing to
  // stop, and the new handle is not overwritten afterwards.
  running = {};
  onDone();
}

engine::Routine CutSceneManager::EndRoutine() {
  if (Character* customer = ShowOnlyCurrentCharacter()) customer->Play(Character::kIdle, true);
  FadeBlur(0.0f);
  co_await engine::Wait(kEndFadeSeconds);
  PlayDoor(kDoorOpen, false, true);
  QueueDoor(kDoorOpenIdle);
  Sounds().PlaySound(SoundId::OpenDoor);
  co_await engine::Wait(kEndOpenSeconds);
  running = {};
  if (IngameManager* run = IngameManager::Existing()) run->OnEndLevel();
}

engine::Routine CutSceneManager::Drinking(engine::OwnedCallback<> evt) {
  GameManager* games = GameManager::Existing();
  // Only within a theme is the target taken from the running level and the bubble moved; when a
  // new theme starts, what was set before stays.
  if (games && !games->IsStartNewTheme()) {
    levelController = games->currentLevel;
    LoadTargetLevel();
    MoveBubbleTo(curCharacter());
  }
  if (EndScreens* screens = Screens()) screens->ShowResultMenu();
  SetBubbleScale(1.0f);
  if (Character* customer = curCharacter()) customer->Play(Character::kDrink, true);
  Sounds().PlaySoundMedium(SoundId::Drinking, true);
  co_await engine::Wait(kDrinkSeconds);

  Sounds().StopSoundMedium();
  // Called while running still names this scene, so a scene started from evt would stop this one
  // before the outcome is shown.
  evt();
  SetBubbleScale(0.0f);
  const IngameManager* run = IngameManager::Existing();
  // Without a run the result counts as 0. PlayOutcome judges and animates at once; its answer is
  // kept across the wait to choose the screen.
  const bool won = PlayOutcome(run ? run->result : 0.0f);
  co_await engine::Wait(kReactionSeconds);

  SetBubbleScale(0.0f);
  running = {};
  if (EndScreens* screens = Screens()) {
    screens->HideResultMenu();
    won ? screens->ShowWinMenu() : screens->ShowLoseMenu();
  }
}

bool CutSceneManager::PlayOutcome(float result) {
  Character* customer = curCharacter();
  // Reaching the limit exactly counts as a win.
  if (result >= IngameManager::kWinResult) {
    Sounds().PlaySound(SoundId::Burp);
    if (engine::GameObject* confetti = GameManager::InstantiateTemplate(kConfettiPath))
      confetti->transform().SetLocalPosition(glm::vec3(0.0f));
    if (customer) customer->Play(Character::kWin, true);
    Sounds().PlaySound(SoundId::Confetti, false, kConfettiSoundDelay);
    return true;
  }
  if (CurrentTheme() == eTypeLevel::BananaCat) {
    Sounds().PlaySound(SoundId::CatCry);
    if (customer) customer->Play(Character::kLose, true);
    return false;
  }
  Sounds().PlaySound(SoundId::MonsterRoar);
  if (customer) {
    // The hard cut drops the blend from drinking into the transition; Lose is queued behind it and
    // then loops.
    MakeHardCut(customer->Play(Character::kTransition, false));
    customer->Queue(Character::kLose, true);
  }
  return false;
}

// Without a current customer the comparison fails for all of them, so they are all hidden and null
// is returned.
Character* CutSceneManager::ShowOnlyCurrentCharacter() {
  Character* current = curCharacter();
  for (const engine::Ref<Character>& character : characters) {
    if (Character* customer = character.Get()) customer->gameObject().SetActive(customer == current);
  }
  return current;
}

void CutSceneManager::PlayDoor(std::string_view name, bool loop, bool hardCut) {
  engine::anim::SkeletonAnimation* door = doorAnimation.Get();
  if (!door) return;
  engine::anim::TrackEntry* entry = door->SetAnimation(0, name, loop);
  if (hardCut) MakeHardCut(entry);
}

void CutSceneManager::QueueDoor(std::string_view name) {
  if (engine::anim::SkeletonAnimation* door = doorAnimation.Get()) door->AddAnimation(0, name, true, 0.0f);
}

void CutSceneManager::SetBlurAlpha(float alpha) {
  engine::SpriteRenderer* blur = bgBlurRend.Get();
  if (!blur) return;
  // A fade still running would overwrite the alpha set here on its next step.
  world().tweens().Kill(*blur);
  blur->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

void CutSceneManager::FadeBlur(float alpha) {
  if (engine::SpriteRenderer* blur = bgBlurRend.Get()) engine::tween::Fade(*blur, alpha, kBlurFadeSeconds);
}

void CutSceneManager::SetBubbleScale(float scale) {
  engine::Transform* bubble = bubbleChat.Get();
  if (!bubble) return;
  world().tweens().Kill(*bubble);
  bubble->SetLocalScale(glm::vec3(scale));
}

void CutSceneManager::MoveBubbleTo(const Character* character) {
  engine::Transform* bubble = bubbleChat.Get();
  // Without a customer or pivot the bubble stays where it was.
  const engine::Transform* pivot = character ? character->pivotBubbleChat.Get() : nullptr;
  if (bubble && pivot) bubble->SetPosition(pivot->position());
}

}  // namespace dm
