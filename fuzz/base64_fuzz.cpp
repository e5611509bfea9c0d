// Base64 texts as the store holds them.
#include "core/progress/base64.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::vector<std::uint8_t>> bytes = dm::DecodeBase64(dm::fuzz::AsText(data, size));
  if (!bytes) {
    // Any byte string encodes and decodes back to itself.
    const std::vector<std::uint8_t> raw(data, data + size);
    dm::fuzz::Require(dm::DecodeBase64(dm::EncodeBase64(raw)) == raw);
    return 0;
  }
  dm::fuzz::Require(dm::DecodeBase64(dm::EncodeBase64(*bytes)) == *bytes);
  return 0;
}
