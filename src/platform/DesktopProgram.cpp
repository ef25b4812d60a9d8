/*
 * Looks up an executable in PATH's folders and runs it as a child process that nobody waits for.
 * Each start records the child's pid, and finished children are collected without blocking before
 * the next start and on destruction, so a child still running then simply runs on.
 */
#include "platform/DesktopProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace bw {

std::string FindProgramOnPath(std::string_view name) {
  const char* env = std::getenv("PATH");
  std::string_view dirs = env ? env : "";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    // Without a colon, find gives npos, so dir takes all that remains and the next line empties
    // dirs, ending the loop.
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidate = std::string(dir) + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ProgramLauncher::~ProgramLauncher() { Reap(); }

bool ProgramLauncher::Start(const std::string& exe, const std::vector<std::string>& args) {
  Reap();
  // Everything the child needs is prepared before fork: after it only exec-safe calls.
  std::vector<std::string> owned = args;
  // These pointers lead into owned and exe, so neither may change before the fork.
  std::vector<char*> argv;
  argv.reserve(owned.size() + 2);
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  _children.push_back(pid);
  return true;
}

void ProgramLauncher::Reap() {
  std::erase_if(_children, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 for a child still running, which keeps it in the list.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;  // finished, or not ours any more
  });
}

}  // namespace bw
