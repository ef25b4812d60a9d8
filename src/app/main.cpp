// Brickwork's entry point: the tools for checking levels (board, sim), or the game in a window
// or headless.

#include <string_view>

#include "app/CommandLine.h"
#include "app/DesktopShell.h"
#include "app/HeadlessShell.h"
#include "app/LevelTools.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "board") return bw::RunBoardCommand(argc - 2, argv + 2);
  if (argc >= 2 && std::string_view(argv[1]) == "sim") return bw::RunSimCommand(argc - 2, argv + 2);
  bw::CommandLine options;
  if (auto code = bw::ParseCommandLine(argc, argv, options)) return *code;
  return options.Headless ? bw::RunHeadless(options) : bw::RunDesktop(options);
}
