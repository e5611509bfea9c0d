// The stored owned-skin text (an integer array as Base64).
#include "core/progress/int_array_text.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const dm::DecodedIntArray decoded = dm::DecodeIntArray(dm::fuzz::AsText(data, size));
  if (decoded.error != dm::IntArrayTextError::kNone) {
    // A failed decode must leave no partial values behind and must have a message to show for its
    // error.
    dm::fuzz::Require(decoded.values.empty() &&
                      !dm::IntArrayErrorMessage("skinOwned", decoded.error).empty());
    return 0;
  }
  // The round trip compares values, not text, so the encoder need not reproduce the input's exact
  // spelling.
  const dm::DecodedIntArray again = dm::DecodeIntArray(dm::EncodeIntArray(decoded.values));
  dm::fuzz::Require(again.error == dm::IntArrayTextError::kNone && again.values == decoded.values);
  return 0;
}
