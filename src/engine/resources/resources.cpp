/*
 * Keeps templates by path and builds object trees from them. Load finds a template or asks the
 * providers for one; Inspect and Instantiate then run its factory on a root made under a hidden,
 * inactive holder. Inspect leaves the tree there as the shared prototype, while Instantiate moves
 * a new tree out to its parent.
 */
#include "engine/resources/resources.h"

#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
std::string LastPart(std::string_view path) {
  // "UI/Win" gives "Win"; a path without a slash is used whole.
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
}  // namespace

Template::Template(std::string path, std::string rootName, Factory build)
    : templatePath(std::move(path)), rootObjectName(std::move(rootName)), factory(std::move(build)) {}

Resources::Resources(World& owner) : world(owner) {}

Resources::~Resources() = default;

const Template& Resources::Register(std::string path, Template::Factory factory) {
  if (const auto found = templates.find(path); found != templates.end()) {
    Template& existing = *found->second;
    existing.factory = std::move(factory);
    ++existing.revision;
    // The next Inspect builds the new tree; the old one goes at the end of the frame.
    if (GameObject* stale = existing.prototype.Get()) world.Destroy(*stale);
    existing.prototype.Reset();
    return existing;
  }
  auto made = std::make_unique<Template>(path, LastPart(path), std::move(factory));
  const Template& registered = *made;
  templates[std::move(path)] = std::move(made);
  return registered;
}

const Template& Resources::RegisterUi(std::string path, Template::Factory factory) {
  // The path is copied, not moved, because the lookup below needs it again. Setting the flag
  // afterwards is early enough, as Register builds no tree.
  Register(path, std::move(factory));
  Template& registered = *templates.find(path)->second;
  registered.uiRoot = true;
  return registered;
}

void Resources::AddProvider(std::string prefix, Provider provider) {
  providers.emplace_back(std::move(prefix), std::move(provider));
}

const Template* Resources::Load(std::string_view path) {
  if (const auto found = templates.find(path); found != templates.end()) return found->second.get();
  for (const auto& [prefix, provider] : providers) {
    if (!path.starts_with(prefix)) continue;
    // Providers are asked in the order they were added, and one that returns null passes the path
    // on to the next match. A result is stored, so later loads return the same address; a miss is
    // not, so it is asked again.
    if (std::unique_ptr<Template> made = provider(path)) {
      const Template* result = made.get();
      templates.emplace(std::string(path), std::move(made));
      return result;
    }
  }
  return nullptr;
}

GameObject& Resources::Staging() {
  // The holder is made on first use, and again if the old one no longer exists.
  if (GameObject* existing = staging.Get()) return *existing;
  GameObject& holder = world.CreateObject("[templates]");
  holder.SetActive(false);
  world.scenes().MoveRoot(holder.transform(), SceneManager::kTemplateScene);
  staging = holder;
  return holder;
}

GameObject& Resources::CreateRoot(const Template& source) {
  Transform* holder = &Staging().transform();
  return source.IsUi() ? world.CreateUiObject(source.RootName(), holder)
                       : world.CreateObject(source.RootName(), holder);
}

GameObject& Resources::Inspect(const Template& source) {
  if (GameObject* built = source.prototype.Get()) return *built;
  GameObject& root = CreateRoot(source);
  if (source.Build()) source.Build()(root);
  source.prototype = root;
  return root;
}

// Built under the inactive staging holder, so Awake runs only once the factory has set every field.
GameObject& Resources::Instantiate(const Template& source, Transform* parent, bool startActive) {
  GameObject& root = CreateRoot(source);
  if (source.Build()) source.Build()(root);
  // Has to come before SetParent: once out of the inactive holder, the copy would otherwise become
  // active under an active parent.
  if (!startActive) root.SetActive(false);
  root.transform().SetParent(parent, false);
  return root;
}

}  // namespace engine
