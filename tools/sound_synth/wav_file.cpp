/*
 * Packs 16-bit samples into a mono PCM WAV image in memory, then writes it to a side file that is
 * renamed over the target.
 */
#include "wav_file.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace dm::synth {
namespace {

// WAV is little-endian whatever the host is.
void PutLittleEndian(std::vector<char>& bytes, std::uint32_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// The array type accepts only four-letter literals, and the closing zero is not copied.
void PutTag(std::vector<char>& bytes, const char (&tag)[5]) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

bool WriteMonoWav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int sampleRate) {
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::vector<char> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 36 rather than the full 44 header
  // bytes.
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutLittleEndian(bytes, 16, 4);  // size of the PCM format block
  PutLittleEndian(bytes, 1, 2);   // integer PCM
  PutLittleEndian(bytes, 1, 2);   // mono
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate) * kBytesPerSample, 4);
  PutLittleEndian(bytes, kBytesPerSample, 2);
  PutLittleEndian(bytes, 16, 2);
  PutTag(bytes, "data");
  PutLittleEndian(bytes, dataBytes, 4);
  // The cast keeps the two's-complement bits, so -2 is stored as FE FF.
  for (const std::int16_t sample : samples) PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);

  // Write beside the target and rename, so an interrupted build never leaves a truncated clip.
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    // A failed open also makes the write fail, so one check covers both. The block closes the file
    // before the rename.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (!error) return true;
  std::filesystem::remove(partial, error);
  return false;
}

}  // namespace dm::synth
