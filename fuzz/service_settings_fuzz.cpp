// assets/config/services.json.
#include "app/service_settings.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetEnabled(false);
  (void)dm::app::ParseServiceSettings(dm::fuzz::AsText(data, size), "fuzz");
  return 0;
}
