/*
 * Checks the parsers that turn level recipes and the level and skin catalogues from JSON into
 * structs, and the resource templates built on them. Tables of faulty texts are run through a
 * parser, and each must give an empty result and exactly one log line from the data module. Later
 * tests write files into a temporary folder and load them by resource path, which adds rules for
 * the names. A refused name or a missing level file is silent, but a missing catalogue file is
 * logged.
 */
#include "core/game/game_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/game/level_controller.h"
#include "engine/core/log_capture.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace dm {
namespace {

using engine::log::Level;
using engine::log::ScopedLogCapture;

// Counts the lines of the data module alone, so messages from other modules cannot upset the
// checks for one line per fault.
std::size_t DataLines(const ScopedLogCapture& capture) {
  std::size_t count = 0;
  for (const auto& line : capture.Lines()) count += line.module == "data" ? 1 : 0;
  return count;
}

// Creates the parent folders first, as opening a stream does not make them. Binary mode keeps the
// text byte for byte, and the temporary stream is closed when the statement ends, so the file can
// be loaded straight after the call.
void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A good recipe with the features the reader must keep apart: two colours whose ratios add up to
// 0.75 + 0.25 = 1, toppings of both kinds (0 is Top, 1 is Bottom), and toppings with ratio 0,
// which are decoys outside the target.
constexpr std::string_view kLemonadeRecipe = R"({"infoLevel":{
  "infoColors":[{"id":1,"color":[1,0.9,0.25,1],"ratio":0.75},{"id":2,"color":[0.2,0.3,0.9,1],"ratio":0.25}],
  "infoToppings":[{"id":2,"eTypeTopping":0,"ratio":1},{"id":4,"eTypeTopping":0,"ratio":0},
                  {"id":3,"eTypeTopping":1,"ratio":0}]}})";

TEST(ParseInfoLevel, ReadsColoursAndToppingsInOrder) {
  const std::optional<InfoLevel> level = ParseInfoLevel(kLemonadeRecipe, "lemonade");
  ASSERT_TRUE(level.has_value());
  ASSERT_EQ(level->infoColors.size(), 2u);
  EXPECT_EQ(level->infoColors[1].id, 2);
  EXPECT_EQ(level->infoColors[1].color, glm::vec4(0.2f, 0.3f, 0.9f, 1.0f));
  EXPECT_FLOAT_EQ(level->infoColors[0].ratio, 0.75f);
  ASSERT_EQ(level->infoToppings.size(), 3u);
  EXPECT_EQ(level->infoToppings[0].eTypeTopping, eTypeTopping::Top);
  EXPECT_EQ(level->infoToppings[2].eTypeTopping, eTypeTopping::Bottom);
  EXPECT_EQ(level->infoToppings[2].id, 3);
  EXPECT_FLOAT_EQ(level->infoToppings[1].ratio, 0.0f);
}

struct BadText {
  const char* why;
  const char* text;
};

// Each wraps one fault into an otherwise good recipe.
const BadText kBadRecipes[] = {
    {"empty text", ""},
    {"not JSON", "infoLevel: yes"},
    {"cut short", R"({"infoLevel":{"infoColors":[)"},
    {"top level is a list", "[]"},
    {"no infoLevel", "{}"},
    {"infoLevel is a number", R"({"infoLevel":3})"},
    {"no colour list", R"({"infoLevel":{"infoToppings":[]}})"},
    {"no topping list", R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}]}})"},
    {"colour list is an object", R"({"infoLevel":{"infoColors":{},"infoToppings":[]}})"},
    {"no colours at all", R"({"infoLevel":{"infoColors":[],"infoToppings":[]}})"},
    {"colour of 3 numbers",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0],"ratio":1}],"infoToppings":[]}})"},
    {"colour of text",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":"red","ratio":1}],"infoToppings":[]}})"},
    {"colour with a text channel",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,"0",0,1],"ratio":1}],"infoToppings":[]}})"},
    {"colour channel above 1",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[255,0,0,1],"ratio":1}],"infoToppings":[]}})"},
    {"colour without id",
     R"({"infoLevel":{"infoColors":[{"color":[1,0,0,1],"ratio":1}],"infoToppings":[]}})"},
    {"ratio as text",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":"1"}],"infoToppings":[]}})"},
    {"colour entry not an object", R"({"infoLevel":{"infoColors":[7],"infoToppings":[]}})"},
    {"unknown topping kind", R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}],
                                "infoToppings":[{"id":1,"eTypeTopping":2,"ratio":1}]}})"},
    {"topping kind by name", R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}],
                                "infoToppings":[{"id":1,"eTypeTopping":"Top","ratio":1}]}})"},
    {"topping without ratio", R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}],
                                 "infoToppings":[{"id":1,"eTypeTopping":0}]}})"},
    // Numbers past the double range used to escape the parser as an exception and end the game.
    {"ratio past the double range",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1e400}],"infoToppings":[]}})"},
    {"colour channel past the double range",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,-1e400,0,1],"ratio":1}],"infoToppings":[]}})"},
    {"id past the integer range",
     R"({"infoLevel":{"infoColors":[{"id":1e400,"color":[1,0,0,1],"ratio":1}],"infoToppings":[]}})"},
    {"ratio past the float range",
     R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1e300}],"infoToppings":[]}})"},
    {"id past int", R"({"infoLevel":{"infoColors":[{"id":4294967297,"color":[1,0,0,1],"ratio":1}],
                      "infoToppings":[]}})"},
};

// Joins count decoy toppings to one good colour, so the number of toppings is the one thing that
// varies. The comma goes before each entry but the first: a count of 2 gives two objects with one
// comma between them, and 0 gives an empty list.
std::string RecipeWithToppings(int count) {
  std::string toppings;
  for (int index = 0; index < count; ++index)
    toppings += std::string(index > 0 ? "," : "") + R"({"id":1,"eTypeTopping":0,"ratio":0})";
  return R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}],"infoToppings":[)" + toppings +
         "]}}";
}

// Owns its text, since these recipes are put together at run time and a plain pointer into a
// temporary would dangle.
struct UnplayableRecipe {
  const char* why;
  std::string text;
  const char* field;  // the log line names the field and the rule
};

// Recipes that used to load and then could never be won or never ended.
TEST(ParseInfoLevel, RefusesRecipesThatCannotBeWonOrNeverEnd) {
  // Left open after the ratio key, so each case adds the number and the closing brace itself, as
  // in colour + "0.7}".
  const std::string colour = R"({"id":1,"color":[1,0,0,1],"ratio":)";
  // Wraps lists of colour and topping entries into a whole recipe; leaving out the toppings gives
  // an empty list, which is allowed.
  const auto withColours = [&](const std::string& colours, const std::string& toppings = "") {
    return R"({"infoLevel":{"infoColors":[)" + colours + R"(],"infoToppings":[)" + toppings + "]}}";
  };
  // These texts are well-formed, so it is the values that get them refused. Two shares of 0.7 make
  // 1.4 drinks, and 1e39 fits a double but is beyond the largest float, about 3.4e38, so it turns
  // infinite when narrowed.
  const UnplayableRecipe cases[] = {
      {"all ratios 0", withColours(colour + "0}," + R"({"id":2,"color":[0,1,0,1],"ratio":0})"), "infoColors"},
      {"negative ratio", withColours(colour + "-0.5}"), "infoColors[0].ratio"},
      {"ratio of 1e9", withColours(colour + "1e9}"), "infoColors[0].ratio"},
      {"ratio past a float (infinite once read)", withColours(colour + "1e39}"), "infoColors[0]"},
      {"shares over one drink", withColours(colour + "0.7}," + R"({"id":2,"color":[0,1,0,1],"ratio":0.7})"),
       "infoColors"},
      {"colour id 0", withColours(R"({"id":0,"color":[1,0,0,1],"ratio":1})"), "infoColors[0].id"},
      {"topping id with no topping", withColours(colour + "1}", R"({"id":9,"eTypeTopping":0,"ratio":1})"),
       "infoToppings[0].id"},
      {"topping id 0", withColours(colour + "1}", R"({"id":0,"eTypeTopping":1,"ratio":0})"),
       "infoToppings[0].id"},
      {"topping ratio of 1e9", withColours(colour + "1}", R"({"id":1,"eTypeTopping":1,"ratio":1e9})"),
       "infoToppings[0].ratio"},
      {"two whole toppings of one kind",
       withColours(colour + "1}",
                   R"({"id":1,"eTypeTopping":0,"ratio":1},{"id":2,"eTypeTopping":0,"ratio":1})"),
       "infoToppings"},
      {"200 toppings", RecipeWithToppings(200), "toppings"},
  };
  for (const UnplayableRecipe& bad : cases) {
    SCOPED_TRACE(bad.why);
    ScopedLogCapture capture;
    EXPECT_FALSE(ParseInfoLevel(bad.text, "levels/9.json").has_value());
    ASSERT_EQ(DataLines(capture), 1u);
    EXPECT_TRUE(capture.Contains(Level::Warn, "levels/9.json"));
    EXPECT_TRUE(capture.Contains(Level::Warn, bad.field));
  }
  // The other side of the count limit: eight toppings are accepted where 200 are refused. They
  // also share one id and have ratio 0, so neither repeats nor decoys are a fault.
  EXPECT_TRUE(ParseInfoLevel(RecipeWithToppings(8), "eight decoys").has_value());
}

TEST(ParseInfoLevel, BadTextGivesNoneAndOneLineNamingTheSource) {
  for (const BadText& bad : kBadRecipes) {
    SCOPED_TRACE(bad.why);
    ScopedLogCapture capture;
    EXPECT_FALSE(ParseInfoLevel(bad.text, "levels/bad.json").has_value());
    ASSERT_EQ(DataLines(capture), 1u);
    EXPECT_TRUE(capture.Contains(Level::Warn, "levels/bad.json"));
  }
}

using CatalogCheck = bool (*)(std::string_view text);

// One case for either catalogue: the function pointer picks the parser, so a single loop can run
// both.
struct CatalogCase {
  const char* why;
  CatalogCheck parses;
  const char* text;
  bool good;
};

bool LevelsParse(std::string_view text) {
  return ParseCatalogLevel(text, "levels.json").has_value();
}
bool SkinsParse(std::string_view text) {
  return ParseCatalogShopSkin(text, "skins.json").has_value();
}

// The good rows mark what is allowed: a missing coin base and a price of 0. The bad ones lie
// outside, such as theme 4 where 3 passes, a price of -5, and 9999999999, which is above the int
// limit of 2147483647. Empty lists are refused as well.
const CatalogCase kCatalogCases[] = {
    {"themes", LevelsParse, R"({"dataLevels":[{"eTypeLevel":1,"coinBase":10},{"eTypeLevel":3}]})", true},
    {"no theme list", LevelsParse, R"({"levels":[]})", false},
    {"theme out of range", LevelsParse, R"({"dataLevels":[{"eTypeLevel":4}]})", false},
    {"theme as text", LevelsParse, R"({"dataLevels":[{"eTypeLevel":"Amanda"}]})", false},
    {"coin base as text", LevelsParse, R"({"dataLevels":[{"eTypeLevel":1,"coinBase":"ten"}]})", false},
    {"levels not JSON", LevelsParse, "dataLevels", false},
    {"prices", SkinsParse, R"({"infoItems":[{"price":0},{"price":300}]})", true},
    {"no item list", SkinsParse, R"({"items":[{"price":0}]})", false},
    {"negative price", SkinsParse, R"({"infoItems":[{"price":-5}]})", false},
    {"fractional price", SkinsParse, R"({"infoItems":[{"price":2.5}]})", false},
    {"item not an object", SkinsParse, R"({"infoItems":[0]})", false},
    {"coin base past the double range", LevelsParse, R"({"dataLevels":[{"eTypeLevel":1,"coinBase":1e400}]})",
     false},
    {"price past the double range", SkinsParse, R"({"infoItems":[{"price":1e400}]})", false},
    {"price past int", SkinsParse, R"({"infoItems":[{"price":9999999999}]})", false},
    {"no themes at all", LevelsParse, R"({"dataLevels":[]})", false},
    {"negative coin base", LevelsParse, R"({"dataLevels":[{"eTypeLevel":1,"coinBase":-10}]})", false},
    {"no skins at all", SkinsParse, R"({"infoItems":[]})", false},
};

TEST(ParseCatalogs, AcceptGoodListsAndRefuseBadOnesWithOneLine) {
  for (const CatalogCase& entry : kCatalogCases) {
    SCOPED_TRACE(entry.why);
    ScopedLogCapture capture;
    EXPECT_EQ(entry.parses(entry.text), entry.good);
    EXPECT_EQ(DataLines(capture), entry.good ? 0u : 1u);
  }
}

// The first theme sets 15, so a parser that ignored the member would show; the second leaves it
// out and must get 10.
TEST(ParseCatalogs, KeepValuesAndDefaultTheCoinBase) {
  const std::optional<CatalogLevel> levels =
      ParseCatalogLevel(R"({"dataLevels":[{"eTypeLevel":2,"coinBase":15},{"eTypeLevel":3}]})", "levels");
  ASSERT_TRUE(levels.has_value());
  ASSERT_EQ(levels->dataLevels.size(), 2u);
  EXPECT_EQ(levels->dataLevels[0].eTypeLevel, eTypeLevel::GrimaceShake);
  EXPECT_EQ(levels->dataLevels[0].coinBase, 15);
  EXPECT_EQ(levels->dataLevels[1].eTypeLevel, eTypeLevel::Amanda);
  EXPECT_EQ(levels->dataLevels[1].coinBase, 10);
  const std::optional<CatalogShopSkin> skins =
      ParseCatalogShopSkin(R"({"infoItems":[{"price":0},{"price":450}]})", "s");
  ASSERT_TRUE(skins.has_value());
  ASSERT_EQ(skins->infoItems.size(), 2u);
  EXPECT_EQ(skins->infoItems[1].price, 450);
}

// Loads levels through the resource paths. The templates are registered before the levels folder
// exists and each test writes its files afterwards, so a file must be read when it is asked for,
// not at registration.
class LevelTemplatesTest : public testing_support::WorldTest {
 protected:
  void SetUp() override { RegisterLevelTemplates(world->resources(), levelsDir); }

  dm::test::TempFolder folder;
  // Built from folder, so it has to be declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path levelsDir = folder / "levels";
};

TEST_F(LevelTemplatesTest, TemplateRootCarriesTheRecipeAndItsTarget) {
  WriteFile(levelsDir / "7.json", R"({"infoLevel":{
    "infoColors":[{"id":1,"color":[1,0,0,1],"ratio":0.5},{"id":2,"color":[0,0,1,1],"ratio":0.5}],
    "infoToppings":[{"id":2,"eTypeTopping":0,"ratio":1},{"id":1,"eTypeTopping":1,"ratio":0}]}})");
  const engine::Template* level = world->resources().Load("Levels/7");
  ASSERT_NE(level, nullptr);
  engine::GameObject& root = world->resources().Instantiate(*level);
  const LevelController* controller = root.GetComponent<LevelController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->infoLevel.infoColors.size(), 2u);
  EXPECT_EQ(controller->infoLevel.infoColors[1].color, glm::vec4(0, 0, 1, 1));
  // The expected scores are ids weighted by ratio: the colours give 1 * 0.5 + 2 * 0.5 = 1.5, the
  // top topping 2 * 1 = 2 and the bottom one 1 * 0 = 0.
  const Score target = controller->targetLevel();
  EXPECT_FLOAT_EQ(target.scoreWater, 1.5f);
  EXPECT_FLOAT_EQ(target.scoreToppingTop, 2.0f);
  EXPECT_FLOAT_EQ(target.scoreToppingBottom, 0.0f) << "a decoy is not part of the target";
  // The two colours mixed by ratio: half of red and half of blue give 0.5, 0, 0.5, and alpha stays
  // 1.
  EXPECT_EQ(TargetColorOf(controller->infoLevel), glm::vec4(0.5f, 0, 0.5f, 1));
}

TEST_F(LevelTemplatesTest, RefusesNamesThatAreNotPlainNumbersAndMissingFiles) {
  // Files are written for several of the refused names, so those loads fail because of the name
  // and not for lack of a file: 007 and 1000 exist, and Levels/../x would lead to x.json.
  const std::string recipe =
      R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0,0,1],"ratio":1}],"infoToppings":[]}})";
  WriteFile(levelsDir / "1.json", recipe);
  WriteFile(levelsDir / "007.json", recipe);
  WriteFile(levelsDir / "1000.json", recipe);
  WriteFile(folder / "x.json", recipe);  // beside the levels folder, out of reach
  ScopedLogCapture capture;
  for (const char* path : {"Levels/0", "Levels/abc", "Levels/../x", "Levels/007", "Levels/-1", "Levels/+1",
                           "Levels/1000", "Levels/1.0", "Levels/ 1", "Levels/", "Levels/36"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(world->resources().Load(path), nullptr);
  }
  EXPECT_EQ(DataLines(capture), 0u) << "refused names and missing files are not content faults";
  // Shows that loading works at all here, so the nulls above mean refusal.
  EXPECT_NE(world->resources().Load("Levels/1"), nullptr);
}

TEST_F(LevelTemplatesTest, BadFileGivesNullWithOneLine) {
  WriteFile(levelsDir / "8.json",
            R"({"infoLevel":{"infoColors":[{"id":1,"color":[1,0],"ratio":1}],"infoToppings":[]}})");
  ScopedLogCapture capture;
  EXPECT_EQ(world->resources().Load("Levels/8"), nullptr);
  EXPECT_EQ(DataLines(capture), 1u);
  EXPECT_TRUE(capture.Contains(Level::Warn, "8.json"));
}

TEST(LoadGameCatalogs, MissingOrBadFileLeavesOnlyThatCatalogueEmpty) {
  const dm::test::TempFolder folder;
  {
    ScopedLogCapture capture;
    const GameCatalogs none = LoadGameCatalogs(folder.Path());
    EXPECT_TRUE(none.dataLevel.dataLevels.empty());
    EXPECT_TRUE(none.dataSkin.infoItems.empty());
    EXPECT_EQ(DataLines(capture), 2u) << "one line per missing file";
  }
  // One good and one bad file: the level list must survive the fault in the skin list, whose price
  // is text.
  WriteFile(folder / "levels.json", R"({"dataLevels":[{"eTypeLevel":1}]})");
  WriteFile(folder / "skins.json", R"({"infoItems":[{"price":"free"}]})");
  ScopedLogCapture capture;
  const GameCatalogs loaded = LoadGameCatalogs(folder.Path());
  EXPECT_EQ(loaded.dataLevel.dataLevels.size(), 1u);
  EXPECT_TRUE(loaded.dataSkin.infoItems.empty());
  EXPECT_EQ(DataLines(capture), 1u);
  EXPECT_TRUE(capture.Contains(Level::Warn, "skins.json"));
}

}  // namespace
}  // namespace dm
