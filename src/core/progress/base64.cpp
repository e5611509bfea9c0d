/*
 * Converts bytes to padded Base64 text and back, three bytes against four characters. Both
 * directions pack a group into the low 24 bits of an integer and slice it from the top. They share
 * one alphabet: the encoder indexes it, and the decoder uses a reverse table built from it at
 * compile time.
 */
#include "core/progress/base64.h"

#include <array>

namespace dm {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the sextet range 0..63, so it cannot be mistaken for a decoded value.
constexpr std::uint8_t kNotInAlphabet = 0xff;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t chunk = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (chunk > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (chunk > 2) group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 0x3f];
    text += kAlphabet[(group >> 12) & 0x3f];
    // One leftover byte fills two characters and two fill three; '=' takes the rest, so the single
    // byte 1 becomes AQ==.
    text += chunk > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=';
    text += chunk > 2 ? kAlphabet[group & 0x3f] : '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.ends_with("==")) {
    padding = 2;
  } else if (text.ends_with('=')) {
    padding = 1;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool lastGroup = i + 4 == text.size();
    // Only the last group may be short: AQ== has two digits, which carry one byte.
    const std::size_t digits = lastGroup ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      std::uint8_t sextet = 0;
      if (j < digits) {
        sextet = kDecodeTable[static_cast<unsigned char>(text[i + j])];
        if (sextet == kNotInAlphabet) return std::nullopt;  // also catches '=' before the end
      }
      group = (group << 6) | sextet;
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (digits > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (digits > 3) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace dm
