/*
 * Fetches one picture on a worker thread and decodes it only when its declared type, first bytes
 * and last bytes agree. The constructor starts Run, where curl passes the body to AppendBody and
 * polls CheckStop, both working on one Transfer. Run stores the result under the mutex and sets
 * `done` last, so the owner polls IsDone before calling TakePicture. A failed download also ends
 * with `done` set, but with no picture.
 */
#include "monetisation/picture_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "promotion";

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The IEND chunk: zero length, its type and its fixed checksum.
constexpr std::array<std::uint8_t, 12> kPngEnd = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xff, 0xd8, 0xff};
constexpr std::array<std::uint8_t, 2> kJpegEnd = {0xff, 0xd9};

// unique_ptr skips the deleter for null, so a failed curl_easy_init needs no cleanup.
struct CurlDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// Lives on Run's stack for one request; both curl callbacks reach it through their user pointer,
// on the worker thread.
struct Transfer {
  std::vector<std::uint8_t> body;
  std::size_t maxBytes = 0;
  // Tells the size limit apart from other write errors, which curl reports with the same code.
  bool tooLong = false;
  const std::stop_token* stop = nullptr;
};

std::size_t AppendBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Checked before appending, so the body never outgrows the limit: with 2097152 allowed and
  // 2097000 held, 152 more bytes fit and 153 do not.
  if (transfer.body.size() + length > transfer.maxBytes) {
    transfer.tooLong = true;
    return 0;  // aborts the transfer with a write error
  }
  transfer.body.insert(transfer.body.end(), bytes, bytes + length);
  return length;
}

// A nonzero result makes curl abort. It is also called while no data arrives, so a stalled
// transfer notices a stop.
int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->stop_requested() ? 1 : 0;
}

template <std::size_t N>
[[nodiscard]] bool StartsWith(std::span<const std::uint8_t> body, const std::array<std::uint8_t, N>& head) {
  return body.size() >= N && std::equal(head.begin(), head.end(), body.begin());
}
template <std::size_t N>
[[nodiscard]] bool EndsWith(std::span<const std::uint8_t> body, const std::array<std::uint8_t, N>& tail) {
  // The size test comes first, since `body.end() - N` would point before the start of a shorter
  // body.
  return body.size() >= N && std::equal(tail.begin(), tail.end(), body.end() - N);
}

// "Image/PNG; charset=x" -> "image/png".
[[nodiscard]] std::string MediaType(std::string_view contentType) {
  std::string type(contentType.substr(0, contentType.find(';')));
  // Taken as unsigned char because isspace is undefined for negative values.
  std::erase_if(type, [](unsigned char c) { return std::isspace(c) != 0; });
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type;
}

}  // namespace

std::optional<engine::Image> DecodeDownloadedPicture(std::span<const std::uint8_t> body,
                                                     std::string_view contentType,
                                                     const PictureLimits& limits, std::string_view address) {
  const std::string type = MediaType(contentType);
  bool whole = false;
  if (type == "image/png") {
    // The marker must be the very last bytes, so extra data after a complete picture is refused
    // too.
    whole = StartsWith(body, kPngSignature) && EndsWith(body, kPngEnd);
  } else if (type == "image/jpeg") {
    whole = StartsWith(body, kJpegSignature) && EndsWith(body, kJpegEnd);
  } else {
    engine::log::Warn(kLogModule, "{} is \"{}\", not a PNG or JPEG picture; not shown", address, contentType);
    return std::nullopt;
  }
  if (!whole) {
    engine::log::Warn(kLogModule, "{} is not a whole {} picture ({} bytes); not shown", address, type,
                      body.size());
    return std::nullopt;
  }
  // A small file can unpack to a huge picture, so the pixel limit is needed besides the byte
  // limit.
  return engine::Image::Decode(body, limits.maxPixels, address);
}

PictureDownload::PictureDownload(std::string from, PictureLimits pictureLimits)
    : address(std::move(from)), limits(pictureLimits) {
  // Reference-counted by curl; here on the creating thread, because it is not safe on a worker.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Started last, when the members and curl are ready for Run.
  worker = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

PictureDownload::~PictureDownload() {
  worker.request_stop();
  // The jthread would join by itself, but only after this body; joining here keeps
  // curl_global_cleanup from running while the worker still uses curl.
  worker.join();
  curl_global_cleanup();
}

std::optional<engine::Image> PictureDownload::TakePicture() {
  const std::lock_guard lock(mutex);
  // A plain move would leave the optional engaged with a moved-from image; the exchange empties
  // it.
  return std::exchange(picture, std::nullopt);
}

void PictureDownload::Run(const std::stop_token& stop) {
  std::optional<engine::Image> result;
  Transfer transfer{{}, limits.maxBytes, false, &stop};
  CurlHandle curl(curl_easy_init());
  if (curl) {
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own protocol list, so both are set to keep the request on HTTP(S).
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L);
    // Keeps curl from using signals for timeouts, which do not suit a worker thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
    // Acts on the announced length; AppendBody catches answers that announce none.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default, and without them CheckStop would not run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStop);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The text belongs to the curl handle, so it is used before the handle is freed.
    const char* contentType = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
    // The order matters: a stop would otherwise be logged as a failed download, and an overlong
    // body as a plain write error.
    if (stop.stop_requested()) {
      // abandoned: nobody waits for the result
    } else if (transfer.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
      engine::log::Warn(kLogModule, "{} is longer than {} bytes; not shown", address, limits.maxBytes);
    } else if (code != CURLE_OK) {
      engine::log::Warn(kLogModule, "download of {} failed: {}", address, curl_easy_strerror(code));
    } else if (status < 200 || status >= 300) {
      // curl counts an HTTP error page as a completed transfer, so a 404 arrives with CURLE_OK and
      // is refused here.
      engine::log::Warn(kLogModule, "{} answered HTTP {}; not shown", address, status);
    } else {
      result = DecodeDownloadedPicture(transfer.body, contentType ? contentType : "", limits, address);
    }
  } else {
    engine::log::Error(kLogModule, "could not start an HTTP request");
  }
  {
    const std::lock_guard lock(mutex);
    picture = std::move(result);
  }
  // Set on failure too, or a polling owner would wait forever. The release pairs with the acquire
  // in IsDone.
  done.store(true, std::memory_order_release);
}

}  // namespace dm
