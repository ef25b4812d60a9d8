#pragma once
#include "app/CommandLine.h"

namespace bw {
// Runs the game in a resizable portrait window. Returns 1 when no display can be opened.
int RunDesktop(const CommandLine& options);
}  // namespace bw
