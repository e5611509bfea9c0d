#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace dm {

/// How a topping behaves in the drink; the names are also resource folder names.
enum class eTypeTopping { Top = 0, Bottom = 1 };
/// The customer theme of a level; theme k plays with character k - 1.
enum class eTypeLevel { None = 0, BananaCat = 1, GrimaceShake = 2, Amanda = 3 };

/// Topping ids of each kind run from 1 to this; "Topping/<kind>/<id>" exists for each.
inline constexpr int kToppingIdsPerKind = 4;
/// Most colours and toppings one recipe may list: a button each has to fit the screen.
inline constexpr std::size_t kMaxRecipeColors = 6;
inline constexpr std::size_t kMaxRecipeToppings = 8;

/// "Top" or "Bottom".
[[nodiscard]] std::string_view ToppingFolder(eTypeTopping type) noexcept;

/// One liquid of a recipe: the id of its colour button, its colour and its share of the drink.
struct InfoColor {
  int id = 0;
  glm::vec4 color{1.0f};
  float ratio = 0.0f;
};

/// One topping of a recipe; ratio 0 or less keeps it off the target (a decoy button).
struct InfoTopping {
  int id = 0;
  dm::eTypeTopping eTypeTopping = dm::eTypeTopping::Top;
  float ratio = 0.0f;
};

/// The target recipe of a level.
struct InfoLevel {
  std::vector<InfoColor> infoColors;
  std::vector<InfoTopping> infoToppings;
};

}  // namespace dm
