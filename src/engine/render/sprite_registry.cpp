/*
 * Turns resource paths into sprites on demand and remembers each outcome. Get answers from the
 * sprite map first; the first miss reads the manifest into listings, then LoadListed cuts the
 * sprite from a picture that Sheet loads once per PNG name. Failures are stored as null, so a bad
 * path is not tried again. Add writes straight to the sprite map and so takes precedence over the
 * manifest.
 */
#include "engine/render/sprite_registry.h"

#include <algorithm>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kManifestName = "sprites.json";

// `out` is written after the checks have passed, so a failed read leaves the caller's value alone.
[[nodiscard]] bool ReadVec2(const nlohmann::json& value, glm::vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

[[nodiscard]] bool ReadRect(const nlohmann::json& value, PixelRect& out) {
  if (!value.is_array() || value.size() != 4) return false;
  for (const auto& part : value) {
    if (!part.is_number_integer()) return false;
  }
  out = {value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
  // `out` is already filled when a size of 0 or less fails here, so the caller may use it only on
  // true; ReadManifest keeps that answer in hasRect.
  return out.width > 0 && out.height > 0;
}

}  // namespace

SpriteRegistry::SpriteRegistry(std::filesystem::path folder, float fallbackPixelsPerUnit)
    : spritesFolder(std::move(folder)), fallbackScale(fallbackPixelsPerUnit) {}

void SpriteRegistry::ReadManifest() {
  // Set before any early return: a missing or malformed manifest is reported once and not read
  // again on the next miss.
  manifestRead = true;
  const std::filesystem::path path = spritesFolder / kManifestName;
  std::ifstream file(path);
  if (!file) {
    log::Warn("render", "no sprite manifest at '{}'; sprites load with a centre pivot", path.string());
    return;
  }
  const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("sprites") ||
      !manifest["sprites"].is_array()) {
    log::Error("render", "'{}' is not {{\"sprites\":[...]}} JSON; sprites load with a centre pivot",
               path.string());
    return;
  }
  for (const nlohmann::json& entry : manifest["sprites"]) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
      log::Warn("render", "'{}': skipping a sprite entry without a \"path\" text", path.string());
      continue;
    }
    const std::string spritePath = entry["path"].get<std::string>();
    Listing listing;
    // A missing or non-text "png" falls back to the path itself: "Cup/Body" gives "Cup/Body.png".
    listing.png = entry.contains("png") && entry["png"].is_string() ? entry["png"].get<std::string>()
                                                                    : spritePath + ".png";
    listing.pixelsPerUnit = fallbackScale;
    if (entry.contains("pivot") && !ReadVec2(entry["pivot"], listing.pivot)) {
      log::Warn("render", "'{}': sprite '{}' has a bad \"pivot\" (want [x, y]); using the centre",
                path.string(), spritePath);
      listing.pivot = glm::vec2(0.5f);
    }
    // The art build writes "pixelsPerUnit"; "ppu" is the short form.
    const char* scaleKey = entry.contains("ppu") ? "ppu" : "pixelsPerUnit";
    // When both keys are present "ppu" decides alone: a "ppu" of 0 beside a "pixelsPerUnit" of 96
    // gives the fallback scale.
    if (entry.contains(scaleKey)) {
      const nlohmann::json& scale = entry[scaleKey];
      if (scale.is_number() && scale.get<float>() > 0.0f) {
        listing.pixelsPerUnit = scale.get<float>();
      } else {
        log::Warn("render", "'{}': sprite '{}' has a bad \"{}\" (want a positive number); using {}",
                  path.string(), spritePath, scaleKey, fallbackScale);
      }
    }
    if (entry.contains("border")) {
      const auto& edges = entry["border"];
      if (edges.is_array() && edges.size() == 4 && std::all_of(edges.begin(), edges.end(), [](const auto& v) {
            return v.is_number() && v.template get<float>() >= 0.0f;
          })) {
        listing.border = {edges[0].get<float>(), edges[1].get<float>(), edges[2].get<float>(),
                          edges[3].get<float>()};
      } else {
        log::Warn(
            "render",
            "'{}': sprite '{}' has a bad \"border\" (want [left, bottom, right, top] >= 0); drawn unsliced",
            path.string(), spritePath);
      }
    }
    if (entry.contains("rect")) {
      // A malformed rect still gives the whole picture, while a well-formed one outside the
      // picture makes LoadListed fail; the picture's size is not known here.
      listing.hasRect = ReadRect(entry["rect"], listing.rect);
      if (!listing.hasRect) {
        log::Warn("render",
                  "'{}': sprite '{}' has a bad \"rect\" (want [x, y, w, h]); using the whole picture",
                  path.string(), spritePath);
      }
    }
    // If a path is listed twice, the later entry wins.
    listings.insert_or_assign(spritePath, std::move(listing));
  }
}

std::shared_ptr<const Sprite> SpriteRegistry::Get(std::string_view path) {
  if (const auto known = sprites.find(path); known != sprites.end()) return known->second;
  if (!manifestRead) ReadManifest();

  std::string key(path);
  std::shared_ptr<const Sprite> sprite;
  if (const auto listed = listings.find(path); listed != listings.end()) {
    sprite = LoadListed(key, listed->second);
  } else if (std::filesystem::exists(spritesFolder / (key + ".png"))) {
    log::Warn("render", "sprite '{}' is not in {}; using a centre pivot and {} px per unit", key,
              kManifestName, fallbackScale);
    Listing guessed;
    guessed.png = key + ".png";
    guessed.pixelsPerUnit = fallbackScale;
    sprite = LoadListed(key, guessed);
  } else {
    log::Error("render", "no sprite '{}' in '{}'", key, spritesFolder.string());
  }
  // Stores null as well, so a PNG put in the folder after a failed request is not picked up by
  // asking again.
  sprites.emplace(std::move(key), sprite);
  return sprite;
}

std::shared_ptr<const Sprite> SpriteRegistry::LoadListed(const std::string& path, const Listing& listing) {
  std::shared_ptr<const Texture2D> sheet = Sheet(listing.png);
  if (!sheet) return nullptr;  // the PNG reader has said why
  PixelRect rect{0, 0, sheet->width(), sheet->height()};
  if (listing.hasRect) {
    const PixelRect& cut = listing.rect;
    // The far edge may touch the picture's edge: in a 256-pixel width, x 192 with width 64 ends at
    // 256 and passes, while x 200 ends at 264 and fails.
    if (cut.x < 0 || cut.y < 0 || cut.x + cut.width > sheet->width() ||
        cut.y + cut.height > sheet->height()) {
      log::Error("render", "sprite '{}': rect {},{} {}x{} lies outside its {}x{} picture", path, cut.x, cut.y,
                 cut.width, cut.height, sheet->width(), sheet->height());
      return nullptr;
    }
    rect = cut;
  }
  return std::make_shared<const Sprite>(std::move(sheet), rect, listing.pivot, listing.pixelsPerUnit, path,
                                        listing.border);
}

// Sprites cut from one PNG share one texture object, which lets SpriteBatch, comparing texture
// pointers, merge neighbours into one draw. An unreadable PNG is stored as null and not read again
// for the next sprite on it.
std::shared_ptr<const Texture2D> SpriteRegistry::Sheet(const std::string& png) {
  if (const auto known = sheets.find(png); known != sheets.end()) return known->second;
  std::shared_ptr<const Texture2D> sheet = Texture2D::LoadPng(spritesFolder / png);
  sheets.emplace(png, sheet);
  return sheet;
}

// Replaces a stored null as well; whoever already holds the old sprite keeps it alive through its
// own pointer.
void SpriteRegistry::Add(std::string path, std::shared_ptr<const Sprite> sprite) {
  sprites.insert_or_assign(std::move(path), std::move(sprite));
}

std::size_t SpriteRegistry::LoadedCount() const noexcept {
  std::size_t count = 0;
  for (const auto& [path, sprite] : sprites) count += sprite ? 1 : 0;
  return count;
}

}  // namespace engine
