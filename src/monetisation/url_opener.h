#pragma once

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace dm {

/// Hands a link to whatever the platform opens links with (browser, store). The app adds one to the World's
/// services; the bridge's rating link and the cross-promotion button go through it.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Asks the platform to open `url`; false when it refused. The link is never given to a shell.
  virtual bool Open(const std::string& url) = 0;
};

/// The platform's own opener (SDL_OpenURL: the desktop's URL handler, started without a shell).
class SdlUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

/// Whether `url` may be handed to an opener: a scheme (a letter, then letters, digits, '+', '-' or '.') and
/// ':', then no space or control character, so it can be read as nothing but one link.
[[nodiscard]] bool IsOpenableUrl(std::string_view url) noexcept;

/// Opens `url` through the World's UrlOpener; a link that is not openable, a missing opener or a refusal
/// logs one warning and opens nothing. True when the opener took it.
bool OpenUrl(engine::World& world, const std::string& url);

}  // namespace dm
