/*
 * Turns a request for a store page into a separate xdg-open process or, in the logging variant,
 * into a log line and a remembered address. Both check the address first and return false with a
 * warning when it fails. The desktop path then finds the program, forks, and keeps the child's pid
 * until a later non-blocking wait collects it.
 */
#include "platform/StorePageOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/Log.h"

namespace bw {
namespace {

// xdg-open's full path, or "" when PATH has none. Empty PATH entries (the working folder)
// are not trusted.
std::string XdgOpenPath() {
  const char* env = std::getenv("PATH");
  std::string_view dirs = env ? env : "";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // Moves on before the checks, so a skipped entry still makes progress. With "/usr/bin::bin"
    // the loop tries /usr/bin, then passes over the empty entry and the relative "bin".
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (dir.empty() || dir.front() != '/') continue;
    const std::string candidate = std::string(dir) + "/xdg-open";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

bool IsSafeStoreUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.size() > 2048 || url.substr(0, scheme.size()) != scheme) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>') return false;
  }
  const std::string_view rest = url.substr(scheme.size());
  // The host ends at the first slash, question mark or hash, so an @ later in the path is accepted
  // while user@host is refused.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return !host.empty() && host.front() != '.' && host.front() != '-' && host.find('@') == std::string_view::npos;
}

DesktopStorePageOpener::~DesktopStorePageOpener() { ReapChildren(); }

bool DesktopStorePageOpener::OpenStorePage(const std::string& url) {
  ReapChildren();
  if (!IsSafeStoreUrl(url)) {
    Log::Warning("Store page address refused: not a plain https:// URL");
    return false;
  }
  const std::string exe = XdgOpenPath();
  if (exe.empty()) {
    Log::Warning("No xdg-open on PATH; the store page {} was not opened", url);
    return false;
  }
  // Everything the child needs is prepared before fork: after it only exec-safe calls.
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(url.c_str()), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) {
    Log::Warning("Could not start xdg-open for the store page");
    return false;
  }
  // The child leaves through _exit when exec fails, so it never runs the parent's exit handlers or
  // flushes its copied stdio buffers.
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
  // True means that the fork worked; a failed exec shows only as the child's exit code 127.
  _children.push_back(pid);
  Log::Info("Opening the store page {}", url);
  return true;
}

void DesktopStorePageOpener::ReapChildren() {
  std::erase_if(_children, [](pid_t pid) {
    int status = 0;
    // Zero means still running, so the pid stays; an error means there is nothing left to wait
    // for, so it goes.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;
  });
}

bool LoggedStorePageOpener::OpenStorePage(const std::string& url) {
  if (!IsSafeStoreUrl(url)) {
    Log::Warning("Store page address refused: not a plain https:// URL");
    return false;
  }
  Log::Info("Would open store page {}", url);
  _opened.push_back(url);
  return true;
}

}  // namespace bw
