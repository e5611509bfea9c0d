/*
 * Converts between UTF-8 bytes and code points, one character per call. Decoding takes the
 * sequence length from the lead byte, adds six bits per continuation byte and then checks the
 * finished value. A rejected sequence moves the offset by one byte only, so a good character right
 * after a broken lead is still found. Encoding chooses the byte count from the value's range.
 */
#include "engine/text/utf8.h"

#include <cassert>

namespace engine {
namespace {

[[nodiscard]] constexpr bool IsContinuation(unsigned char byte) noexcept {
  return (byte & 0xC0u) == 0x80u;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& offset) noexcept {
  assert(offset < text.size() && "DecodeUtf8: offset is past the end");
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80u) {
    ++offset;
    return lead;
  }
  std::size_t length = 0;
  char32_t codepoint = 0;
  char32_t smallest = 0;  // anything below this is an overlong encoding
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
    codepoint = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
    codepoint = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
    codepoint = lead & 0x07u;
    smallest = 0x10000;
  } else {
    ++offset;
    return kReplacementCharacter;
  }
  // The offset is below the size, so the subtraction cannot wrap, and the loop below stays inside
  // the text.
  if (text.size() - offset < length) {
    ++offset;
    return kReplacementCharacter;
  }
  for (std::size_t index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(text[offset + index]);
    if (!IsContinuation(byte)) {
      ++offset;
      return kReplacementCharacter;
    }
    // For E2 82 AC the lead leaves 0x2, the next byte makes it 0x82 and the last 0x20AC.
    codepoint = (codepoint << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
  // C0 80 gets through the loop as 0, which is below 0x80, and is refused here.
  if (codepoint < smallest || codepoint > 0x10FFFF || surrogate) {
    ++offset;
    return kReplacementCharacter;
  }
  offset += length;
  return codepoint;
}

std::size_t EncodeUtf8(char32_t codepoint, char* out) noexcept {
  const auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
  if (codepoint < 0x80) {
    out[0] = byte(codepoint);
    return 1;
  }
  if (codepoint < 0x800) {
    out[0] = byte(0xC0 | (codepoint >> 6));
    out[1] = byte(0x80 | (codepoint & 0x3F));
    return 2;
  }
  // Surrogates lie in the three-byte range, so they must be turned away before it is encoded.
  if (codepoint >= 0xD800 && codepoint <= 0xDFFF) return 0;
  if (codepoint < 0x10000) {
    out[0] = byte(0xE0 | (codepoint >> 12));
    out[1] = byte(0x80 | ((codepoint >> 6) & 0x3F));
    out[2] = byte(0x80 | (codepoint & 0x3F));
    return 3;
  }
  if (codepoint > 0x10FFFF) return 0;
  out[0] = byte(0xF0 | (codepoint >> 18));
  out[1] = byte(0x80 | ((codepoint >> 12) & 0x3F));
  out[2] = byte(0x80 | ((codepoint >> 6) & 0x3F));
  out[3] = byte(0x80 | (codepoint & 0x3F));
  return 4;
}

}  // namespace engine
