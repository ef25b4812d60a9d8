// Brickwork's entry point: parse the options, then run in a window or headless.

#include "app/CommandLine.h"
#include "app/DesktopShell.h"
#include "app/HeadlessShell.h"

int main(int argc, char** argv) {
  bw::CommandLine options;
  if (auto code = bw::ParseCommandLine(argc, argv, options)) return *code;
  return options.Headless ? bw::RunHeadless(options) : bw::RunDesktop(options);
}
