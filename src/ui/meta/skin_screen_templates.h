#pragma once

#include <string_view>

namespace engine {
class Resources;
}

namespace dm {

/// One skin of the shop list.
inline constexpr std::string_view kItemSkinTemplatePath = "UI/ItemSkin";
/// The shop list's native-ad item: an empty "NativeAdSlot" that a native ad view fills.
inline constexpr std::string_view kItemNativeTemplatePath = "UI/ItemNative";

/// Registers the skin shop ("UI/ShopSkinMenu", with its item and native-ad slot templates) and the
/// try-skin offer ("UI/TrySkinMenu").
void RegisterSkinScreenTemplates(engine::Resources& resources);

}  // namespace dm
