#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <glm/glm.hpp>

#include "engine/render/image.h"

namespace dm {

/// What a downloaded picture may be; anything else is refused.
struct PictureLimits {
  std::size_t maxBytes = 2 * 1024 * 1024;    ///< body size; a longer answer is cut off and refused
  glm::ivec2 maxPixels{2048, 2048};          ///< width and height from the picture's header
  std::chrono::milliseconds timeout{10000};  ///< whole request, connection and redirects included
};

/// Checks a downloaded body against its declared content type: "image/png" or "image/jpeg" (parameters
/// ignored), the signature of that format at the start and its end marker at the end (so a cut-off body is
/// refused), then decodes it within `limits`. nullopt with one warning naming `address` otherwise.
[[nodiscard]] std::optional<engine::Image> DecodeDownloadedPicture(std::span<const std::uint8_t> body,
                                                                   std::string_view contentType,
                                                                   const PictureLimits& limits,
                                                                   std::string_view address);

/// One picture fetched with an HTTP(S) GET on a worker thread and decoded there; the main thread polls
/// IsDone and takes the result. Destroying it abandons a transfer in flight.
class PictureDownload {
 public:
  PictureDownload(std::string address, PictureLimits limits);
  ~PictureDownload();
  PictureDownload(const PictureDownload&) = delete;
  PictureDownload& operator=(const PictureDownload&) = delete;

  /// True once the worker has finished, with or without a picture.
  [[nodiscard]] bool IsDone() const noexcept { return done.load(std::memory_order_acquire); }
  /// The picture once IsDone; nullopt when it failed (the reason was logged). Takes it: a second call gives
  /// nullopt.
  [[nodiscard]] std::optional<engine::Image> TakePicture();

 private:
  void Run(const std::stop_token& stop);

  const std::string address;
  const PictureLimits limits;
  std::mutex mutex;
  std::optional<engine::Image> picture;  // written by the worker before `done`
  std::atomic<bool> done = false;
  std::jthread worker;  // last: joined before the state above goes away
};

}  // namespace dm
