/*
 * Checks the shape of a link, then hands it to the UrlOpener found in the World's services.
 * Callers go through OpenUrl, so the check comes before an opener sees the link.
 */
#include "monetisation/url_opener.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace dm {

bool SdlUrlOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  engine::log::Warn("links", "the platform did not open the link: {}", SDL_GetError());
  return false;
}

bool IsOpenableUrl(std::string_view url) noexcept {
  const std::size_t colon = url.find(':');
  // The text before the first colon is the scheme: "mailto:a" goes on, while ":a" has no scheme
  // and "mailto:" has nothing after it.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
  if (std::isalpha(static_cast<unsigned char>(url[0])) == 0) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    // The character tests need an unsigned value; a negative char would be undefined behaviour.
    const auto c = static_cast<unsigned char>(url[i]);
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return false;
  }
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool OpenUrl(engine::World& world, const std::string& url) {
  if (!IsOpenableUrl(url)) {
    engine::log::Warn("links", "not a link that can be opened: \"{}\"", url);
    return false;
  }
  UrlOpener* opener = world.services().Find<UrlOpener>();
  if (!opener) {
    engine::log::Warn("links", "nothing to open links with; not opening {}", url);
    return false;
  }
  return opener->Open(url);
}

}  // namespace dm
