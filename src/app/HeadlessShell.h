#pragma once
#include "app/CommandLine.h"

namespace bw {
// Runs the game with no window and no audio, time advancing a fixed step per frame.
int RunHeadless(const CommandLine& options);
}  // namespace bw
