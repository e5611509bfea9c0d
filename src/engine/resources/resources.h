#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/object.h"

namespace engine {

class World;
class GameObject;
class Transform;

/// A named factory that builds a fresh object tree; it can also be inspected without being placed.
class Template {
 public:
  /// Fills `root` (already named after the template) with components and children.
  using Factory = std::function<void(GameObject& root)>;

  Template(std::string path, std::string rootName, Factory factory);

  [[nodiscard]] const std::string& Path() const noexcept { return templatePath; }
  [[nodiscard]] const std::string& RootName() const noexcept { return rootObjectName; }
  [[nodiscard]] const Factory& Build() const noexcept { return factory; }
  /// Counts replacements; copies built under an older revision are out of date.
  [[nodiscard]] std::uint32_t Revision() const noexcept { return revision; }
  /// Whether copies get a RectTransform root, so they can be laid out under a canvas.
  [[nodiscard]] bool IsUi() const noexcept { return uiRoot; }

 private:
  friend class Resources;
  std::string templatePath;
  std::string rootObjectName;
  Factory factory;
  std::uint32_t revision = 0;
  bool uiRoot = false;
  mutable Ref<GameObject> prototype;
};

/// Templates by resource path ("UI/Win", "Levels/3"); a missing path gives null, never a crash.
class Resources {
 public:
  /// Builds templates for paths under a prefix on demand (for data files); null when there is none.
  using Provider = std::function<std::unique_ptr<Template>(std::string_view path)>;

  explicit Resources(World& world);
  ~Resources();

  /// Registers the template at `path`; the root is named after the last path part. Replacing one updates
  /// it in place (same address, next revision), so pools and spawners holding it stay valid.
  const Template& Register(std::string path, Template::Factory factory);
  /// Registers a template whose copies have a RectTransform root (screens, buttons, icons).
  const Template& RegisterUi(std::string path, Template::Factory factory);
  void AddProvider(std::string prefix, Provider provider);
  /// The template at `path`, or null when there is none.
  [[nodiscard]] const Template* Load(std::string_view path);
  /// The template's prototype, built once and kept inactive outside every scene; read it, don't change it.
  [[nodiscard]] GameObject& Inspect(const Template& source);
  /// A fresh copy under `parent` (scene root when null), keeping the template's local placement.
  GameObject& Instantiate(const Template& source, Transform* parent = nullptr, bool startActive = true);

 private:
  GameObject& Staging();
  GameObject& CreateRoot(const Template& source);

  World& world;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  std::vector<std::pair<std::string, Provider>> providers;
  Ref<GameObject> staging;
};

}  // namespace engine
