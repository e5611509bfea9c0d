// The command line: the input is the words after the program name, separated by NUL bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_options.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMostWords = 64;
  std::vector<std::string> words{"drinkmix"};
  std::string word;
  for (const char c : dm::fuzz::AsText(data, size)) {
    if (c != '\0') {
      word += c;
      continue;
    }
    // Empty words are kept: the bytes "a", NUL, NUL, "b" become "drinkmix", "a", "" and "b". The
    // loop stops once 64 words follow the program name.
    words.push_back(word);
    word.clear();
    if (words.size() > kMostWords) break;
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  // The pointers refer to the strings' own buffers, so words must not change from here until
  // ParseCli returns. The closing null is not counted in the argument count.
  for (std::string& each : words) argv.push_back(each.data());
  argv.push_back(nullptr);
  dm::app::CliOptions options;
  const std::optional<int> stop = dm::app::ParseCli(static_cast<int>(words.size()), argv.data(), options);
  if (!stop) {
    dm::fuzz::Require(options.width >= 1 && options.height >= 1 && options.frames >= 0);
    for (const int level : options.levels) dm::fuzz::Require(level >= 1 && level <= 35);
  }
  return 0;
}
