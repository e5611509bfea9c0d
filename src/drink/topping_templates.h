#pragma once

namespace engine {
class Resources;
}

namespace dm {

/// Registers "Topping/Top/1..4" and "Topping/Bottom/1..4": the piece's sprite, a dynamic body (floating
/// pieces light enough for the lift to carry, sinking ones heavy), a collider fitted to the art, the
/// topping behaviour of its kind, on the new-topping layer.
void RegisterToppingTemplates(engine::Resources& resources);

}  // namespace dm
