// Gives every module library at least one translation unit while its folder is still empty.
namespace dm::detail {
[[maybe_unused]] constexpr int kModuleAnchor = 0;
}
