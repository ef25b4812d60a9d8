#pragma once
#include <string>

#include "app/CommandLine.h"

namespace bw {
// Runs the game with no window and no audio, time advancing a fixed step per frame.
int RunHeadless(const CommandLine& options);
// Reads a script file into text; false (and a line on stderr) when it cannot be read.
bool ReadScriptFile(const std::string& path, std::string& text);
}  // namespace bw
