#pragma once

namespace engine {
class Resources;
class World;
}  // namespace engine

namespace dm {

class EconomyMenu;

/// Registers "UI/CoinUI": one flying coin of the wallet.
void RegisterCoinTemplate(engine::Resources& resources);

/// The wallet on its own canvas over the game: a coin icon and the counter in a card at the top left,
/// with a pool of flying coins. Needs "UI/CoinUI" registered.
EconomyMenu& AddEconomyMenu(engine::World& scene);

}  // namespace dm
