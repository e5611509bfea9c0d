#pragma once

#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

/// The colour-blind aid's symbols: each drink colour carries a shape as well as its tint, so colours
/// that look alike can still be told apart. Colour buttons, the order card and the hint use the same
/// choice.
namespace dm::colour_symbols {

/// One shape per colour family.
enum class Symbol { Circle, Triangle, Square, Diamond, Star, Heart, Plus, Moon, Drop, Hexagon, Ring, Bolt };
inline constexpr int kSymbolCount = 12;

/// The symbol of a colour's family: by hue red heart, orange triangle, amber square, yellow star, green
/// diamond, mint drop, blue circle, purple moon, pink plus; then brown (dark and warm) ring, white
/// (pale) hexagon and black or grey bolt.
[[nodiscard]] Symbol SymbolOfColour(const glm::vec4& colour);
/// The sprite path of a symbol, "Icons/Symbol/<Name>".
[[nodiscard]] std::string SpriteOf(Symbol symbol);
/// Symbols for the colours of one recipe, in order, distinct from each other: a colour whose family is
/// already taken by an earlier colour of the list takes the next free symbol.
[[nodiscard]] std::vector<Symbol> DistinctSymbols(std::span<const glm::vec4> colours);

}  // namespace dm::colour_symbols
