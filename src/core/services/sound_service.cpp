#include "core/services/sound_service.h"

#include "core/services/sound_manager.h"

namespace dm {
namespace {

// Worlds without sound (tests, tools, a scene built without the game manager) hear nothing.
class SilentSounds final : public SoundService {
 public:
  void PlaySound(SoundId, bool, float, float) override {}
  void PlaySoundMedium(SoundId, bool, float) override {}
  void StopSoundMedium() override {}
  void PlayBGMusic(const std::string&, bool, bool) override {}
  void StopBGMusic() override {}
};

}  // namespace

SoundService& Sounds() noexcept {
  if (SoundManager* manager = SoundManager::Existing()) return *manager;
  static SilentSounds silent;  // stateless, so sharing it across worlds is safe
  return silent;
}

}  // namespace dm
