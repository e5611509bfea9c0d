/*
 * Gives each liquid colour a symbol, so that colours can be told apart by shape. SymbolOfColour
 * sorts one colour by brightness, saturation and hue; DistinctSymbols does so for a whole set and
 * moves clashes on to a free symbol; SpriteOf turns the result into a sprite path.
 */
#include "ui/screens/colour_symbols.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dm::colour_symbols {
namespace {

// Indexed by the value of Symbol, so the order must match the enum.
constexpr std::array<const char*, kSymbolCount> kNames = {"Circle", "Triangle", "Square", "Diamond",
                                                          "Star",   "Heart",    "Plus",   "Moon",
                                                          "Drop",   "Hexagon",  "Ring",   "Bolt"};

// Upper hue bounds (degrees) of the hue families, from red round to pink; red also takes the top end.
struct HueFamily {
  float upTo;
  Symbol symbol;
};
// The first bound above the hue wins, so the bounds must rise; a hue of exactly 15 is already
// Triangle.
constexpr std::array<HueFamily, 9> kHueFamilies = {{{15.0f, Symbol::Heart},
                                                    {33.0f, Symbol::Triangle},
                                                    {47.0f, Symbol::Square},
                                                    {70.0f, Symbol::Star},
                                                    {130.0f, Symbol::Diamond},
                                                    {200.0f, Symbol::Drop},
                                                    {260.0f, Symbol::Circle},
                                                    {315.0f, Symbol::Moon},
                                                    {345.0f, Symbol::Plus}}};

// Needs a spread above zero, which the saturation test in the caller ensures. Red 1, green 0, blue
// 0.5 gives -30 and wraps to 330.
float HueDegrees(const glm::vec3& rgb, float high, float spread) {
  float hue = 0.0f;
  if (high == rgb.r) {
    hue = std::fmod((rgb.g - rgb.b) / spread, 6.0f);
  } else if (high == rgb.g) {
    hue = (rgb.b - rgb.r) / spread + 2.0f;
  } else {
    hue = (rgb.r - rgb.g) / spread + 4.0f;
  }
  hue *= 60.0f;
  return hue < 0.0f ? hue + 360.0f : hue;
}

}  // namespace

Symbol SymbolOfColour(const glm::vec4& colour) {
  const glm::vec3 rgb = glm::clamp(glm::vec3(colour), 0.0f, 1.0f);
  const float high = std::max({rgb.r, rgb.g, rgb.b});
  const float low = std::min({rgb.r, rgb.g, rgb.b});
  const float spread = high - low;
  const float saturation = high > 0.0f ? spread / high : 0.0f;
  // Near-black and grey are settled first, as their hue means little. Orange (1, 0.5, 0) passes on
  // with hue 30 and becomes Triangle; brown (0.4, 0.2, 0.1) has hue 20 but is dark, so it becomes
  // Ring.
  if (high < 0.15f) return Symbol::Bolt;
  if (saturation < 0.15f) return high > 0.6f ? Symbol::Hexagon : Symbol::Bolt;
  const float hue = HueDegrees(rgb, high, spread);
  if (high < 0.45f && hue < 60.0f) return Symbol::Ring;  // brown: a dark warm colour
  for (const HueFamily& family : kHueFamilies) {
    if (hue < family.upTo) return family.symbol;
  }
  return Symbol::Heart;  // the top end of the hue circle is red again
}

std::string SpriteOf(Symbol symbol) {
  return std::string("Icons/Symbol/") + kNames[static_cast<std::size_t>(symbol)];
}

// Earlier colours have first choice: of two similar reds, the first keeps Heart and the second
// takes the next free enum value, wrapping at the end. The result keeps the order of the input.
std::vector<Symbol> DistinctSymbols(std::span<const glm::vec4> colours) {
  std::vector<Symbol> chosen;
  chosen.reserve(colours.size());
  std::array<bool, kSymbolCount> taken{};
  for (const glm::vec4& colour : colours) {
    int index = static_cast<int>(SymbolOfColour(colour));
    // More colours than symbols cannot happen with the shipped levels; they then repeat in order.
    for (int tries = 0; tries < kSymbolCount && taken[static_cast<std::size_t>(index)]; ++tries)
      index = (index + 1) % kSymbolCount;
    taken[static_cast<std::size_t>(index)] = true;
    chosen.push_back(static_cast<Symbol>(index));
  }
  return chosen;
}

}  // namespace dm::colour_symbols
