#pragma once

namespace engine {
class Resources;
}

namespace dm {

/// Number of stickers; their ids run from 1 to this.
inline constexpr int kStickerCount = 10;

/// Registers "Sticker/1".."Sticker/<kStickerCount>": a root with a SpriteRenderer showing the sprite of the
/// same path when the world renders, and no picture when it does not.
void RegisterStickerTemplates(engine::Resources& resources);

}  // namespace dm
