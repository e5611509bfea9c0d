/*
 * Runs the app and returns its exit code, unless ParseCli already yields one.
 */
#include "app/app.h"
#include "app/cli_options.h"

int main(int argc, char** argv) {
  dm::app::CliOptions options;
  if (const auto exitCode = dm::app::ParseCli(argc, argv, options)) return *exitCode;
  dm::app::App app(std::move(options));
  return app.Run();
}
