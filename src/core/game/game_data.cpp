/*
 * Turns JSON files into level recipes and the level and skin catalogues, refusing a whole file
 * when one entry in it is wrong. Text goes through ParseWith, which parses it, hands the root to
 * one reader and logs the reader's problem once. Readers check types and ranges before converting,
 * so later code can cast and index without checking again. Levels are read on demand through a
 * resource provider, while LoadGameCatalogs reads both catalogues at once. A failed level becomes
 * a null template and a failed catalogue an empty one.
 */
#include "core/game/game_data.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/game/level_controller.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"

namespace dm {
namespace {

using nlohmann::json;

constexpr std::string_view kLogModule = "data";

// More skins than this is a broken file, not a shop.
constexpr std::size_t kMaxSkinCount = 256;

// Each reader returns none and says what is wrong in `problem`; the public parser logs it once with the
// source.
using Problem = std::string;

// Parsing errors arrive as exceptions and stop here. The readers test a value's type before
// getting it, so they report trouble through `problem` instead of throwing. Empty text is a parse
// error too.
std::optional<json> ParseRoot(std::string_view text, Problem& problem) {
  try {
    json root = json::parse(text);
    if (root.is_object()) return root;
    problem = "the top level must be a JSON object";
  } catch (const json::exception& error) {
    // Also a number past the double range (out_of_range), not only a syntax error.
    problem = std::string("not JSON: ") + error.what();
  }
  return std::nullopt;
}

// The array member `name` of `owner`, or null with the problem filled in.
const json* ArrayMember(const json& owner, const char* name, Problem& problem) {
  // A lookup with find, since operator[] on a const object is undefined for a missing key.
  const auto found = owner.find(name);
  if (found == owner.end() || !found->is_array()) {
    problem = std::string("missing the \"") + name + "\" list";
    return nullptr;
  }
  // Points into `owner`, so it is valid only while the root lives; ParseWith keeps the root until
  // its reader returns.
  return &*found;
}

// A number that fits a float; a double beyond it would make the conversion undefined.
std::optional<float> FloatValue(const json& value) {
  // Getting a double from a value that is not a number would throw. Whole numbers pass, so a ratio
  // may be written as 1.
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // For example, 1e39 is a fine double but lies past the largest float, about 3.4e38, and is
  // refused.
  if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(number);
}

std::optional<float> NumberMember(const json& entry, const char* name) {
  const auto found = entry.find(name);
  if (found == entry.end()) return std::nullopt;
  return FloatValue(*found);
}

std::optional<int> IntegerMember(const json& entry, const char* name) {
  const auto found = entry.find(name);
  // Strict about the kind of number: 2 is accepted, while 2.0 is stored as a floating-point value
  // and refused.
  if (found == entry.end() || !found->is_number_integer()) return std::nullopt;
  // The library keeps non-negative integers as unsigned and negative ones as signed. Each is
  // compared in its own type, because reading a huge unsigned value as signed could wrap it into a
  // small, valid-looking number. 3000000000 is refused here, -5 goes on to the signed branch.
  if (found->is_number_unsigned()) {
    const auto number = found->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
  }
  const auto number = found->get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(number);
}

std::optional<glm::vec4> ColorValue(const json& entry) {
  const auto found = entry.find("color");
  // Exactly four channels; a colour without alpha is refused, not completed.
  if (found == entry.end() || !found->is_array() || found->size() != 4) return std::nullopt;
  glm::vec4 color{0.0f};
  for (int channel = 0; channel < 4; ++channel) {
    const json& value = (*found)[static_cast<std::size_t>(channel)];
    const std::optional<float> component = FloatValue(value);
    if (!component || *component < 0.0f || *component > 1.0f) return std::nullopt;
    color[channel] = *component;
  }
  return color;
}

std::optional<InfoColor> ReadColor(const json& entry, std::size_t index, Problem& problem) {
  const std::string where = "infoColors[" + std::to_string(index) + "]";
  if (!entry.is_object()) {
    problem = where + " must be an object";
    return std::nullopt;
  }
  // All three members are read before any is reported. Each failed check overwrites the message,
  // so an entry lacking both "id" and "ratio" is reported for its ratio.
  const std::optional<int> id = IntegerMember(entry, "id");
  const std::optional<glm::vec4> color = ColorValue(entry);
  const std::optional<float> ratio = NumberMember(entry, "ratio");
  if (!id) problem = where + " needs an integer \"id\"";
  if (!color) problem = where + " needs \"color\" as 4 numbers in 0..1";
  if (!ratio) problem = where + " needs a number \"ratio\"";
  if (!id || !color || !ratio) return std::nullopt;
  return InfoColor{*id, *color, *ratio};
}

std::optional<InfoTopping> ReadTopping(const json& entry, std::size_t index, Problem& problem) {
  const std::string where = "infoToppings[" + std::to_string(index) + "]";
  if (!entry.is_object()) {
    problem = where + " must be an object";
    return std::nullopt;
  }
  const std::optional<int> id = IntegerMember(entry, "id");
  const std::optional<int> kind = IntegerMember(entry, "eTypeTopping");
  const std::optional<float> ratio = NumberMember(entry, "ratio");
  if (!id) problem = where + " needs an integer \"id\"";
  // The kind must be proved 0 or 1 before the cast below, because CheckRecipe uses it as an index
  // into an array of two.
  const bool knownKind = kind && (*kind == 0 || *kind == 1);
  if (!knownKind) problem = where + " needs \"eTypeTopping\" 0 (Top) or 1 (Bottom)";
  if (!ratio) problem = where + " needs a number \"ratio\"";
  if (!id || !knownKind || !ratio) return std::nullopt;
  return InfoTopping{*id, static_cast<eTypeTopping>(*kind), *ratio};
}

// Whether the positive shares of one kind leave room in one cup; a rounding slack for 0.35 + 0.35 + 0.3.
bool SharesFitOneDrink(float total) {
  constexpr float kSlack = 1e-3f;
  // A total of 1.0005 passes as rounding, 1.002 does not.
  return total <= 1.0f + kSlack;
}

// The rules a recipe must meet to be playable and winnable: shares in 0..1 that fit one drink, at least one
// colour to pour, topping ids that exist. Fills the problem naming the field and the rule.
bool CheckRecipe(const InfoLevel& info, Problem& problem) {
  // Runs on complete lists, since the sums need every share. Ratios are finite by now, because
  // FloatValue refuses anything else, so the comparisons below cannot be slipped past by a NaN.
  float colourShares = 0.0f;
  for (std::size_t index = 0; index < info.infoColors.size(); ++index) {
    const InfoColor& color = info.infoColors[index];
    const std::string where = "infoColors[" + std::to_string(index) + "]";
    if (color.id < 1) {
      problem = where + ".id must be 1 or more";
      return false;
    }
    if (color.ratio < 0.0f || color.ratio > 1.0f) {
      problem = where + ".ratio must be in 0..1";
      return false;
    }
    colourShares += color.ratio;
  }
  // Single zero shares are allowed, but not all of them: 0 and 0.6 pass, 0 and 0 fail.
  if (colourShares <= 0.0f) {
    problem = "infoColors: at least one ratio must be above 0, or the drink can never be poured";
    return false;
  }
  if (!SharesFitOneDrink(colourShares)) {
    problem = "infoColors: the ratios must add up to 1 or less";
    return false;
  }
  // One sum per kind, indexed by the enum value. Top and bottom toppings do not compete for room:
  // 0.8 on top and 0.7 at the bottom pass, though together they exceed 1.
  float toppingShares[2] = {0.0f, 0.0f};
  for (std::size_t index = 0; index < info.infoToppings.size(); ++index) {
    const InfoTopping& topping = info.infoToppings[index];
    const std::string where = "infoToppings[" + std::to_string(index) + "]";
    if (topping.id < 1 || topping.id > kToppingIdsPerKind) {
      problem = where + ".id must name a topping, 1.." + std::to_string(kToppingIdsPerKind);
      return false;
    }
    // 0 or less is a decoy button, as the level format allows.
    if (topping.ratio > 1.0f) {
      problem = where + ".ratio must be 1 or less";
      return false;
    }
    // Decoys stay out of the sum. Otherwise a ratio of -0.5 would hide an excess: 0.7 + 0.5 is too
    // much, but with the decoy added it would come to 0.7.
    if (topping.ratio > 0.0f) toppingShares[static_cast<int>(topping.eTypeTopping)] += topping.ratio;
  }
  for (const float shares : toppingShares) {
    if (!SharesFitOneDrink(shares)) {
      problem = "infoToppings: the ratios of one kind must add up to 1 or less";
      return false;
    }
  }
  return true;
}

std::optional<InfoLevel> ReadInfoLevel(const json& root, Problem& problem) {
  const auto level = root.find("infoLevel");
  if (level == root.end() || !level->is_object()) {
    problem = "missing the \"infoLevel\" object";
    return std::nullopt;
  }
  const json* colors = ArrayMember(*level, "infoColors", problem);
  // The toppings are looked up only once the colours are found, so the problem names the first
  // missing list. The list must be present but may be empty, unlike the colours.
  const json* toppings = colors ? ArrayMember(*level, "infoToppings", problem) : nullptr;
  if (!colors || !toppings) return std::nullopt;
  if (colors->empty()) {
    problem = "\"infoColors\" is empty; a recipe needs at least one colour";
    return std::nullopt;
  }
  // Checked before the entries are read, so an oversized file costs no further work.
  if (colors->size() > kMaxRecipeColors || toppings->size() > kMaxRecipeToppings) {
    problem = "a recipe lists at most " + std::to_string(kMaxRecipeColors) + " colours and " +
              std::to_string(kMaxRecipeToppings) + " toppings";
    return std::nullopt;
  }
  InfoLevel info;
  for (std::size_t index = 0; index < colors->size(); ++index) {
    std::optional<InfoColor> color = ReadColor((*colors)[index], index, problem);
    // The first bad entry ends the reading; a partly filled recipe is never returned.
    if (!color) return std::nullopt;
    info.infoColors.push_back(*color);
  }
  for (std::size_t index = 0; index < toppings->size(); ++index) {
    std::optional<InfoTopping> topping = ReadTopping((*toppings)[index], index, problem);
    if (!topping) return std::nullopt;
    info.infoToppings.push_back(*topping);
  }
  if (!CheckRecipe(info, problem)) return std::nullopt;
  return info;
}

// Position in the list is the level number minus one. Skipping a bad entry would shift the theme
// of each level after it, so one bad entry refuses the whole catalogue.
std::optional<CatalogLevel> ReadCatalogLevel(const json& root, Problem& problem) {
  const json* list = ArrayMember(root, "dataLevels", problem);
  if (!list) return std::nullopt;
  if (list->empty() || list->size() > static_cast<std::size_t>(kMaxLevelTemplateNumber)) {
    problem = "\"dataLevels\" must list 1 to " + std::to_string(kMaxLevelTemplateNumber) + " levels";
    return std::nullopt;
  }
  CatalogLevel catalog;
  for (std::size_t index = 0; index < list->size(); ++index) {
    const json& entry = (*list)[index];
    const std::string where = "dataLevels[" + std::to_string(index) + "]";
    const std::optional<int> theme = entry.is_object() ? IntegerMember(entry, "eTypeLevel") : std::nullopt;
    // The range is checked before the cast. The upper bound is the enumerator Amanda, so a theme
    // added after it needs a new bound here and a new range in the message.
    if (!theme || *theme < 0 || *theme > static_cast<int>(eTypeLevel::Amanda)) {
      problem = where + " needs \"eTypeLevel\" 0..3";
      return std::nullopt;
    }
    DataLevel data;
    data.eTypeLevel = static_cast<eTypeLevel>(*theme);
    // Leaving "coinBase" out keeps the default of 10; writing a bad value, such as -1 or 2.5,
    // refuses the file.
    if (entry.contains("coinBase")) {
      const std::optional<int> coinBase = IntegerMember(entry, "coinBase");
      if (!coinBase || *coinBase < 0) {
        problem = where + " needs a whole \"coinBase\" of 0 or more";
        return std::nullopt;
      }
      data.coinBase = *coinBase;
    }
    catalog.dataLevels.push_back(data);
  }
  return catalog;
}

// A skin's id is its position, so here too a bad entry refuses the list instead of being skipped.
// A price of 0 is valid.
std::optional<CatalogShopSkin> ReadCatalogShopSkin(const json& root, Problem& problem) {
  const json* list = ArrayMember(root, "infoItems", problem);
  if (!list) return std::nullopt;
  if (list->empty() || list->size() > kMaxSkinCount) {
    problem = "\"infoItems\" must list 1 to " + std::to_string(kMaxSkinCount) + " skins";
    return std::nullopt;
  }
  CatalogShopSkin catalog;
  for (std::size_t index = 0; index < list->size(); ++index) {
    const json& entry = (*list)[index];
    const std::optional<int> price = entry.is_object() ? IntegerMember(entry, "price") : std::nullopt;
    if (!price || *price < 0) {
      problem = "infoItems[" + std::to_string(index) + "] needs a whole \"price\" of 0 or more";
      return std::nullopt;
    }
    catalog.infoItems.push_back(InfoItem{*price});
  }
  return catalog;
}

// Runs one reader over the text and logs its problem once, tagged with the source.
template <class T, class Reader>
std::optional<T> ParseWith(std::string_view text, std::string_view source, Reader read) {
  // Holds the text of the one log line. A reader must therefore fill it whenever it returns none,
  // or the warning names the source and no reason.
  Problem problem;
  std::optional<T> result;
  if (std::optional<json> root = ParseRoot(text, problem)) result = read(*root, problem);
  if (!result) engine::log::Warn(kLogModule, "{}: {}", source, problem);
  return result;
}

// The whole file, or none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // An empty file leaves the text empty rather than failing here; the JSON parser then reports it.
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

// The template number of "<digits>" without sign, spaces or leading zeros, so the file name cannot leave the
// levels folder; none for anything else.
std::optional<int> TemplateNumber(std::string_view name) {
  // Three characters are enough for the highest number, 999. Refusing a leading zero gives each
  // level one spelling: "7" is valid, "007" and "0" are not.
  if (name.empty() || name.size() > 3 || name.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // Parsing stops quietly at the first character that is not a digit, so "7a" yields 7 with no
  // error. Comparing the end pointer is what refuses it.
  if (error != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  // A minus sign does get through the number parser, so "-5" is turned away by the lower bound.
  if (number < 1 || number > kMaxLevelTemplateNumber) return std::nullopt;
  return number;
}

std::unique_ptr<engine::Template> LoadLevelTemplate(const std::filesystem::path& levelsDir,
                                                    std::string_view path) {
  // The path must begin with the prefix, as the provider is registered under it; substr throws on
  // a path shorter than that.
  const std::string_view name = path.substr(kLevelTemplatePrefix.size());
  if (!TemplateNumber(name)) return nullptr;
  const std::filesystem::path file = levelsDir / (std::string(name) + ".json");
  // With an error code, exists does not throw, and a failed check counts as a missing file.
  // Testing this before reading keeps a missing level quiet, while a file that is there but cannot
  // be opened gets a warning.
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) return nullptr;
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    engine::log::Warn(kLogModule, "{}: cannot be read", file.string());
    return nullptr;
  }
  std::optional<InfoLevel> recipe = ParseInfoLevel(*text, file.string());
  if (!recipe) return nullptr;
  // The recipe moves into the template's builder, which copies it into the LevelController of each
  // root it builds. Changing the recipe of a running level therefore leaves the template as it
  // was.
  return std::make_unique<engine::Template>(std::string(path), std::string(name),
                                            [level = std::move(*recipe)](engine::GameObject& root) {
                                              root.AddComponent<LevelController>().infoLevel = level;
                                            });
}

template <class T>
T LoadCatalog(const std::filesystem::path& file,
              std::optional<T> (*parse)(std::string_view, std::string_view)) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    engine::log::Warn(kLogModule, "{}: missing or unreadable; the catalogue stays empty", file.string());
    return T{};
  }
  // The parser has already logged what was wrong, so a bad file just becomes an empty catalogue
  // here.
  return parse(*text, file.string()).value_or(T{});
}

}  // namespace

// The parameter `json` is plain text and hides the library type of the same name inside this
// function.
std::optional<InfoLevel> ParseInfoLevel(std::string_view json, std::string_view source) {
  return ParseWith<InfoLevel>(json, source, ReadInfoLevel);
}

std::optional<CatalogLevel> ParseCatalogLevel(std::string_view json, std::string_view source) {
  return ParseWith<CatalogLevel>(json, source, ReadCatalogLevel);
}

std::optional<CatalogShopSkin> ParseCatalogShopSkin(std::string_view json, std::string_view source) {
  return ParseWith<CatalogShopSkin>(json, source, ReadCatalogShopSkin);
}

// Reads nothing yet: the folder is moved into the provider, which outlives this call, and a level
// file is opened when its template is asked for.
void RegisterLevelTemplates(engine::Resources& resources, std::filesystem::path levelsDir) {
  resources.AddProvider(
      std::string(kLevelTemplatePrefix),
      [dir = std::move(levelsDir)](std::string_view path) { return LoadLevelTemplate(dir, path); });
}

// The files are loaded independently, so a broken skins.json does not cost the level themes.
GameCatalogs LoadGameCatalogs(const std::filesystem::path& catalogDir) {
  GameCatalogs catalogs;
  catalogs.dataLevel = LoadCatalog<CatalogLevel>(catalogDir / "levels.json", ParseCatalogLevel);
  catalogs.dataSkin = LoadCatalog<CatalogShopSkin>(catalogDir / "skins.json", ParseCatalogShopSkin);
  return catalogs;
}

}  // namespace dm
