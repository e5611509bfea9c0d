#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class Transform;

/// A loaded scene as the game sees it.
struct Scene {
  int handle = 0;
  int buildIndex = -1;
  std::string name;
};

/// Progress of a background scene load. The load stops at 0.9 until activation is allowed.
class AsyncLoad {
 public:
  [[nodiscard]] float progress() const noexcept { return loadProgress; }
  [[nodiscard]] bool isDone() const noexcept { return done; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int buildIndex = -1;
  float loadProgress = 0.0f;
  bool done = false;
};

/// Scenes are built in code: a builder per build index fills a fresh scene with objects.
class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  static constexpr int kPersistentScene = -1;  ///< objects that survive loads
  static constexpr int kTemplateScene = -2;    ///< inactive template prototypes, never found or updated

  explicit SceneManager(World& world);
  ~SceneManager();

  /// Registers the builder of scene `buildIndex`.
  void Register(int buildIndex, std::string name, Builder builder);
  /// Replaces the loaded scene now: destroys every object not kept across scenes, then builds.
  void LoadSceneNow(int buildIndex);
  /// Replaces the loaded scene at the start of the next frame.
  void LoadScene(int buildIndex);
  /// Background load: progress rises over a few frames to 0.9, then the switch waits for activation.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);

  [[nodiscard]] const Scene& ActiveScene() const noexcept { return activeScene; }
  [[nodiscard]] int ActiveSceneHandle() const noexcept { return activeScene.handle; }
  /// Scene that newly created root objects join (the one being built, else the active one).
  [[nodiscard]] int TargetSceneHandle() const noexcept { return activeScene.handle; }
  [[nodiscard]] std::vector<Transform*>& RootsOf(int sceneHandle);

  // Frame-loop and hierarchy hooks.
  void ProcessPendingLoads();
  void AddRoot(Transform& root);
  void RemoveRoot(Transform& root);
  void MoveRoot(Transform& root, int sceneHandle);
  void SetSceneOfTree(Transform& top, int sceneHandle);

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    Builder builder;
  };
  [[nodiscard]] const Entry* EntryFor(int buildIndex) const;

  World& world;
  std::vector<Entry> entries;
  Scene activeScene;
  int nextHandle = 1;
  std::vector<Transform*> activeRoots;
  std::vector<Transform*> persistentRoots;
  std::vector<Transform*> templateRoots;
  int pendingLoad = -1;
  std::vector<std::shared_ptr<AsyncLoad>> asyncLoads;
};

}  // namespace engine
