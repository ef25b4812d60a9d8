#pragma once
// Starting the desktop's helper programs (notify-send, xdg-open): found by name in PATH's
// folders (never the working folder), started with an argument vector - never through a
// shell - with their output sent to /dev/null, and not waited for. Finished children are
// reaped on later starts and when the launcher goes.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The program's full path, or "" when no folder of PATH has it. Empty and relative entries of
// PATH are skipped: they would mean the working folder.
std::string FindProgramOnPath(std::string_view name);

class ProgramLauncher final {
 public:
  ProgramLauncher() = default;
  ~ProgramLauncher();
  ProgramLauncher(const ProgramLauncher&) = delete;
  ProgramLauncher& operator=(const ProgramLauncher&) = delete;

  // Starts exe with args (argv[1..]); false when it could not be started.
  bool Start(const std::string& exe, const std::vector<std::string>& args);
  void Reap();  // forgets children that have finished

 private:
  std::vector<pid_t> _children;  // started and not reaped yet
};

}  // namespace bw
