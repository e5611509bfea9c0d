// The remote-values server's answer body, and the level order carried in it.
#include "core/remote/level_config.h"
#include "core/remote/remote_config.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_input.h"
#include "sdk/remote_config/remote_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::log::SetEnabled(false);
  static const std::vector<std::string> kKeys = dm::RemoteConfig::RemoteKeys();
  const std::string_view body = dm::fuzz::AsText(data, size);
  (void)sdk::ParseRemoteAnswer(body, {});
  const std::optional<nlohmann::json> answer = sdk::ParseRemoteAnswer(body, kKeys);
  if (!answer) return 0;
  dm::fuzz::Require(answer->is_object() && answer->size() <= kKeys.size());
  for (const auto& [key, value] : answer->items()) {
    // What the service hands on for a value that is not a text, and what the level order makes of it.
    const std::string text = value.is_string()
                                 ? value.get<std::string>()
                                 : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (key == "levels") (void)dm::ParseLevelConfig(text);
  }
  nlohmann::json moved = std::move(*answer);  // activation moves the answer
  return moved.is_object() ? 0 : 1;
}
