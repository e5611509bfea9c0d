/*
 * Switches the World between scenes built by registered functions and keeps the lists of root
 * transforms for the active, persistent and template groups. LoadScene and LoadSceneAsync leave a
 * request that ProcessPendingLoads carries out later, and both end in LoadSceneNow, which destroys
 * the active roots, takes a new scene handle and runs the builder. A root's stored scene handle
 * picks its list, so the handle and the list must change together.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
constexpr int kLoadFramesToHold = 3;  // frames a background load takes before it waits at 0.9
constexpr float kHeldProgress = 0.9f;
}  // namespace

SceneManager::SceneManager(World& owner) : world(owner) {
  activeScene = Scene{nextHandle++, -1, "Untitled"};
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  entries.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::EntryFor(int buildIndex) const {
  // When an index was registered twice, the first registration wins. The returned pointer points
  // into `entries` and is good only until that vector grows.
  const auto at = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.buildIndex == buildIndex; });
  return at == entries.end() ? nullptr : &*at;
}

void SceneManager::LoadSceneNow(int buildIndex) {
  const Entry* entry = EntryFor(buildIndex);
  if (!entry) {
    log::Error("scene", "no scene with build index {}; register it before loading", buildIndex);
    return;
  }
  // Copy: destroying a root edits the list.
  const std::vector<Transform*> leaving = activeRoots;
  // Weak references, because destroying one root can run code that destroys another; the second
  // then reads as null and is skipped.
  std::vector<Ref<GameObject>> doomed;
  doomed.reserve(leaving.size());
  for (Transform* root : leaving) doomed.emplace_back(root->gameObject());
  for (const Ref<GameObject>& object : doomed) {
    if (GameObject* alive = object.Get()) world.DestroyImmediate(*alive);
  }
  activeRoots.clear();
  activeScene = Scene{nextHandle++, entry->buildIndex, entry->name};
  const Builder builder = entry->builder;  // the builder may register scenes and move `entries`
  builder(world);
}

void SceneManager::LoadScene(int buildIndex) {
  // One slot only: a second request before the next frame replaces the first. Negative values mean
  // no request.
  pendingLoad = buildIndex;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  auto load = std::make_shared<AsyncLoad>();
  load->buildIndex = buildIndex;
  if (!EntryFor(buildIndex)) {
    log::Error("scene", "no scene with build index {}; the load will never finish", buildIndex);
  }
  asyncLoads.push_back(load);
  return load;
}

void SceneManager::ProcessPendingLoads() {
  if (pendingLoad >= 0) {
    // The slot is emptied before the load, so a LoadScene call made by the builder is kept for the
    // next frame.
    const int index = std::exchange(pendingLoad, -1);
    LoadSceneNow(index);
  }
  // Walks by index because a builder may start another background load and grow the vector, which
  // would invalidate iterators.
  for (std::size_t i = 0; i < asyncLoads.size(); ++i) {
    AsyncLoad& load = *asyncLoads[i];
    if (load.done || !EntryFor(load.buildIndex)) continue;
    if (load.loadProgress < kHeldProgress) {
      // Recovers the count of finished frames from the progress, so no separate counter is stored;
      // the 0.5 rounds off float error. Progress goes 0, 0.3, 0.6, 0.9 over three calls, and the
      // switch comes on the fourth at the earliest.
      const int framesSoFar =
          static_cast<int>(load.loadProgress * kLoadFramesToHold / kHeldProgress + 0.5f) + 1;
      load.loadProgress = framesSoFar >= kLoadFramesToHold
                              ? kHeldProgress
                              : kHeldProgress * static_cast<float>(framesSoFar) / kLoadFramesToHold;
    } else if (load.allowSceneActivation) {
      const std::shared_ptr<AsyncLoad> keep = asyncLoads[i];  // the switch may drop the caller's copy
      LoadSceneNow(load.buildIndex);
      keep->loadProgress = 1.0f;
      keep->done = true;
    }
  }
  std::erase_if(asyncLoads, [](const auto& load) { return load->done; });
}

std::vector<Transform*>& SceneManager::RootsOf(int sceneHandle) {
  if (sceneHandle == kPersistentScene) return persistentRoots;
  if (sceneHandle == kTemplateScene) return templateRoots;
  return activeRoots;
}

void SceneManager::AddRoot(Transform& root) {
  RootsOf(root.gameObject().sceneHandle()).push_back(&root);
}

void SceneManager::RemoveRoot(Transform& root) {
  std::erase(RootsOf(root.gameObject().sceneHandle()), &root);
}

void SceneManager::MoveRoot(Transform& root, int sceneHandle) {
  if (root.gameObject().sceneHandle() == sceneHandle) return;
  // Removal looks the list up by the old handle and AddRoot by the new one, so the handle may
  // change only between the two.
  RemoveRoot(root);
  SetSceneOfTree(root, sceneHandle);
  AddRoot(root);
}

void SceneManager::SetSceneOfTree(Transform& top, int sceneHandle) {
  top.gameObject().scene = sceneHandle;
  for (int i = 0; i < top.childCount(); ++i) SetSceneOfTree(top.GetChild(i), sceneHandle);
}

}  // namespace engine
