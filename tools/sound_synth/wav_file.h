#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace dm::synth {

/// Writes 16-bit mono PCM at `sampleRate` as a WAV file; false (and nothing half-written kept) on failure.
[[nodiscard]] bool WriteMonoWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                                int sampleRate);

}  // namespace dm::synth
