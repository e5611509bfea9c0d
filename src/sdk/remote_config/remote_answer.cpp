/*
 * Turns an untrusted answer body into a JSON object in two passes. DepthLimit first scans the text
 * for syntax and nesting without building values; only a body that passes is parsed into a tree,
 * which must be an object and is then cut down to the wanted keys.
 */
#include "sdk/remote_config/remote_answer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace sdk {
namespace {

using nlohmann::json;

// Walks the text without building anything and stops at the first level past the limit, so a hostile
// nesting costs one pass and no memory.
class DepthLimit final : public nlohmann::json_sax<json> {
 public:
  explicit DepthLimit(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  // Returning false makes sax_parse report failure instead of throwing.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // The outermost bracket is level 1, so with a limit of 8 the ninth open bracket returns false
  // and ends the scan.
  bool Enter() { return ++depth_ <= maxDepth_; }
  bool Leave() {
    --depth_;
    return true;
  }

  int maxDepth_;
  int depth_ = 0;
};

}  // namespace

std::optional<json> ParseRemoteAnswer(std::string_view body, std::span<const std::string> keptKeys) {
  DepthLimit limit(kMaxRemoteAnswerDepth);
  if (!json::sax_parse(body, &limit, json::input_format_t::json, true, false)) return std::nullopt;
  json parsed = json::parse(body, nullptr, false);
  // A bare 42 or an array gets through the depth scan and is turned away here.
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  if (keptKeys.empty()) return parsed;
  json kept = json::object();
  for (const std::string& key : keptKeys) {
    // A wanted key absent from the answer is left out rather than set to null, so a lookup can
    // still reach its default.
    if (auto found = parsed.find(key); found != parsed.end()) kept[key] = std::move(*found);
  }
  return kept;
}

}  // namespace sdk
