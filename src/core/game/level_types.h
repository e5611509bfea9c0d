#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace dm {

/// How a topping behaves in the drink; the names are also resource folder names.
enum class eTypeTopping { Top = 0, Bottom = 1 };
/// The customer theme of a level; theme k plays with character k - 1.
enum class eTypeLevel { None = 0, BananaCat = 1, GrimaceShake = 2, Amanda = 3 };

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
