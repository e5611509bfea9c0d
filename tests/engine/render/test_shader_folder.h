#pragma once

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace render_test {

/// A shader folder of a test's own: the game's sprite vertex stage beside the fragment stages the test
/// writes into it.
class TestShaderFolder {
 public:
  TestShaderFolder() {
    std::filesystem::copy_file(std::filesystem::path(DM_ASSETS_DIR) / "shaders" / "sprite.vert",
                               folder / "sprite.vert");
  }

  void Write(const char* file, const char* text) const { std::ofstream(folder / file) << text; }
  [[nodiscard]] const std::filesystem::path& Path() const { return folder.Path(); }

 private:
  dm::test::TempFolder folder;
};

}  // namespace render_test
