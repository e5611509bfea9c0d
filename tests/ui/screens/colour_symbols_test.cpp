/*
 * The checks cover how a colour is turned into a symbol, alone and as part of a recipe.
 * SymbolOfColour judges one colour by its family, while DistinctSymbols takes a whole list and
 * must avoid repeats. The last test runs both over the level files in the assets folder and
 * expects the same answer from each.
 */
#include "ui/screens/colour_symbols.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace {

using dm::colour_symbols::Symbol;
namespace cs = dm::colour_symbols;

TEST(ColourSymbols, EachColourFamilyHasItsOwnSymbol) {
  // Hue alone does not separate these rows: brown (about 18 degrees) lies near orange (28) but is
  // dark, and cream (48) falls between amber (39) and yellow (54) but is pale. The last row has
  // hue 60 * (0 - 0.1) = -6, that is 354 degrees, and must still be red.
  const struct {
    const char* family;
    glm::vec4 colour;
    Symbol symbol;
  } cases[] = {
      {"red", {0.93f, 0.16f, 0.30f, 1}, Symbol::Heart},
      {"orange", {1.0f, 0.5f, 0.06f, 1}, Symbol::Triangle},
      {"amber", {1.0f, 0.68f, 0.1f, 1}, Symbol::Square},
      {"yellow", {1.0f, 0.92f, 0.26f, 1}, Symbol::Star},
      {"green", {0.44f, 0.66f, 0.2f, 1}, Symbol::Diamond},
      {"mint", {0.4f, 0.9f, 0.7f, 1}, Symbol::Drop},
      {"blue", {0.22f, 0.3f, 0.88f, 1}, Symbol::Circle},
      {"purple", {0.52f, 0.16f, 0.62f, 1}, Symbol::Moon},
      {"pink", {1.0f, 0.4f, 0.7f, 1}, Symbol::Plus},
      {"brown", {0.26f, 0.12f, 0.06f, 1}, Symbol::Ring},
      {"cream", {0.98f, 0.97f, 0.93f, 1}, Symbol::Hexagon},
      {"black", {0.02f, 0.02f, 0.02f, 1}, Symbol::Bolt},
      {"red past 345 degrees", {1.0f, 0.0f, 0.1f, 1}, Symbol::Heart},
  };
  for (const auto& c : cases) EXPECT_EQ(cs::SymbolOfColour(c.colour), c.symbol) << c.family;
  EXPECT_EQ(cs::SpriteOf(Symbol::Heart), "Icons/Symbol/Heart");
}

TEST(ColourSymbols, ColoursOfOneFamilyInOneRecipeStillGetDistinctSymbols) {
  const std::vector<glm::vec4> greens = {
      {0.44f, 0.66f, 0.2f, 1}, {0.5f, 0.88f, 0.12f, 1}, {0.3f, 0.7f, 0.3f, 1}};
  const std::vector<Symbol> chosen = cs::DistinctSymbols(greens);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0], Symbol::Diamond) << "the first keeps its family's symbol";
  // A set drops duplicates, so three entries mean that no symbol was given twice.
  EXPECT_EQ(std::set<Symbol>(chosen.begin(), chosen.end()).size(), 3u);
}

// In every shipped level the colours fall into different families, so a symbol always names its colour
// and never depends on which other colours the level has.
TEST(ColourSymbols, EveryShippedLevelNamesItsColoursByFamily) {
  int levels = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(DM_ASSETS_DIR) / "levels")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const nlohmann::json level = nlohmann::json::parse(std::ifstream(entry.path()));
    std::vector<glm::vec4> colours;
    for (const auto& colour : level.at("infoLevel").at("infoColors")) {
      const auto rgba = colour.at("color").get<std::vector<float>>();
      colours.emplace_back(rgba.at(0), rgba.at(1), rgba.at(2), rgba.at(3));
    }
    const std::vector<Symbol> chosen = cs::DistinctSymbols(colours);
    for (std::size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(chosen[i], cs::SymbolOfColour(colours[i]));
    ++levels;
  }
  // The count proves that the loop really ran; with no level files found, the checks above would
  // pass unexecuted. Adding or removing a level means changing this number.
  EXPECT_EQ(levels, 35);
}

}  // namespace
