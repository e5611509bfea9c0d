#pragma once

namespace engine {
class World;
}

namespace dm::app {

/// Seconds each customer is on show in the customers scene; its steps, from the start of its turn:
/// 0 door closed, 0.1 knock, 1.1 the door opens, 2.6 "Talk", 4.6 "Drink", 6.6 "Win", 8.6 the loss
/// ("Transition" first for the monster and the girl), 11 the door closes. The cat comes first, then the
/// monster, then the girl, and the round repeats.
inline constexpr double kCustomerShowSeconds = 12.0;

/// The shop wall with the animated door and the three customers, each playing the cut-scenes' motions
/// in turn, with a caption naming the animation: a scene to look at the rigs.
void BuildCustomerShowcase(engine::World& world);

}  // namespace dm::app
