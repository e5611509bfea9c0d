#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world_services.h"
#include "engine/scene/world_system.h"
#include "engine/time/time.h"

namespace engine {

class RoutineScheduler;
class TweenManager;
class SceneManager;
class Resources;
class EventBus;
class Random;
class Prefs;
class RectTransform;
class AudioDevice;
class TextService;
class AudioClipStore;
class RenderSystem;

/// Settings fixed when a World is made.
struct WorldConfig {
  std::uint64_t seed = 1;  ///< seed of the one random generator
};

/// The running game: owns every GameObject, drives the lifecycle and the frame loop.
/// One World exists at a time; World::Current() reaches it.
class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The live World; asserts that one exists.
  [[nodiscard]] static World& Current() noexcept;
  [[nodiscard]] static bool Exists() noexcept;

  /// New active object at the root of the active scene, or under `parent` (local placement identity).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Same, with a RectTransform for UI.
  GameObject& CreateUiObject(std::string name, Transform* parent = nullptr);

  /// Destroys at the end of the frame (a GameObject with its children, or one component).
  void Destroy(Object& object);
  /// Destroys at once: OnDisable and OnDestroy run before this returns.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  /// Moves a root object to the scene that survives scene loads.
  void KeepAcrossScenes(GameObject& object);

  /// First component of type T on an active object of the loaded scenes.
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& object : objects) {
      if (!IsFindable(*object, includeInactive)) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& object : objects) {
      if (IsFindable(*object, includeInactive)) object->GetComponents(out);
    }
  }
  /// Active object by name, or by a '/' path from a root; null when absent.
  [[nodiscard]] GameObject* Find(std::string_view nameOrPath) const;

  /// Runs one frame of `realSeconds` (clamped): fixed steps, updates, routines, tweens, render, destroys.
  void Frame(double realSeconds);
  void AddSystem(WorldSystem& system);
  void RemoveSystem(WorldSystem& system);

  [[nodiscard]] Time& time() noexcept { return clock; }
  [[nodiscard]] const Time& time() const noexcept { return clock; }
  [[nodiscard]] RoutineScheduler& routines() noexcept { return *routineScheduler; }
  [[nodiscard]] TweenManager& tweens() noexcept { return *tweenManager; }
  [[nodiscard]] SceneManager& scenes() noexcept { return *sceneManager; }
  [[nodiscard]] Resources& resources() noexcept { return *resourceRegistry; }
  [[nodiscard]] EventBus& events() noexcept { return *eventBus; }
  [[nodiscard]] Random& random() noexcept { return *randomGenerator; }
  /// The services this world runs with, by type; owned ones are torn down with the world, after its
  /// objects, in reverse registration order.
  [[nodiscard]] WorldServices& services() noexcept { return serviceRegistry; }
  /// Registers an owned service; one that is also a WorldSystem joins the frame loop until teardown.
  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    T& added = serviceRegistry.Add(std::move(service));
    if constexpr (std::is_base_of_v<WorldSystem, T>) {
      if (std::find(systems.begin(), systems.end(), &added) == systems.end()) AddSystem(added);
    }
    return added;
  }

  /// The persisted store, once the app has opened one (null in tests that need none).
  [[nodiscard]] Prefs* prefs() noexcept { return serviceRegistry.Find<Prefs>(); }
  /// Replaces the persisted store.
  void SetPrefs(std::unique_ptr<Prefs> store);
  /// The audio output and clip assets the app opened; null where a test or run has no sound.
  [[nodiscard]] AudioDevice* audio() noexcept { return serviceRegistry.Find<AudioDevice>(); }
  [[nodiscard]] AudioClipStore* audioClips() noexcept { return serviceRegistry.Find<AudioClipStore>(); }
  /// The render system drawing this world; null where a test or run has no GL.
  [[nodiscard]] RenderSystem* render() noexcept { return serviceRegistry.Find<RenderSystem>(); }
  /// Fonts and the glyph atlas text labels draw from; null without a GL context.
  [[nodiscard]] TextService* text() noexcept { return serviceRegistry.Find<TextService>(); }

  [[nodiscard]] std::size_t ObjectCount() const noexcept { return objects.size(); }
  /// Counts the changes of any object's layer: a system that files objects by layer looks again only
  /// when it moved on.
  [[nodiscard]] std::uint64_t LayerChanges() const noexcept { return layerChanges; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Objects() const noexcept { return objects; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class Resources;

  GameObject& AddObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
  void OnComponentAttached(Component& component);
  void OnParentChanged(GameObject& object, bool wasActive);
  void RefreshActive(GameObject& object);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  std::size_t SnapshotComponents(const GameObject& object);
  [[nodiscard]] static bool StillActive(const Ref<GameObject>& object) noexcept;
  void Enable(Component& component);
  void Disable(Component& component);
  void RunStarts();
  void RunPhase(Phase phase);
  void Register(Component& component, Phase phase);
  void Unregister(Component& component, Phase phase);
  void Compact(Phase phase);
  void AwaitStart();
  void MakeStartRoom(std::vector<Ref<Component>>& list) const;
  void StartedOrGone(const Component& component) noexcept;
  void DestroyQueued();
  void DestroyTree(GameObject& object);
  void FreeObject(GameObject& object);
  [[nodiscard]] bool IsFindable(const GameObject& object, bool includeInactive) const noexcept;

  Time clock;
  std::vector<std::unique_ptr<GameObject>> objects;
  std::uint64_t layerChanges = 0;
  std::vector<Component*> phaseLists[static_cast<std::size_t>(Phase::Count)];
  bool phaseDirty[static_cast<std::size_t>(Phase::Count)] = {};
  int phaseWalkDepth = 0;
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Component>> startBatch;
  std::size_t componentsAwaitingStart = 0;  // alive and not yet started: the start queue's room
  bool runningStarts = false;               // startBatch is being walked
  std::vector<Ref<Object>> destroyQueue;
  std::vector<Ref<GameObject>> walkStack;     // scratch for activation walks, reused to avoid allocation
  std::vector<Ref<Component>> componentWalk;  // handles of the components a walk is calling, same reuse
  std::vector<WorldSystem*> systems;
  double fixedAccumulator = 0.0;

  std::unique_ptr<RoutineScheduler> routineScheduler;
  std::unique_ptr<TweenManager> tweenManager;
  std::unique_ptr<SceneManager> sceneManager;
  std::unique_ptr<Resources> resourceRegistry;
  std::unique_ptr<EventBus> eventBus;
  std::unique_ptr<Random> randomGenerator;
  WorldServices serviceRegistry;
};

/// Destroys at the end of the frame, through the current World.
inline void Destroy(Object& object) {
  World::Current().Destroy(object);
}

}  // namespace engine
