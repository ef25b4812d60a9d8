/*
 * Chooses the player's data folder and prepares it. Default only works out a path from the
 * environment; Ensure creates and checks it on disk, so it has to succeed before files are written
 * there.
 */
#include "platform/SaveFolder.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bw {
namespace {

std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::filesystem::path SaveFolder::Default() {
  if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME")) return *xdg / "brickwork";
  if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share" / "brickwork";
  return std::filesystem::path(".") / "brickwork-save";
}

std::optional<std::string> SaveFolder::Ensure(const std::filesystem::path& folder) {
  if (folder.empty()) return std::string("save folder: empty path");

  // mkdir one level at a time so every folder we create gets 0700 (create_directories
  // would use 0777 & umask).
  std::filesystem::path partial;
  // For /home/a the steps are /, /home and /home/a. EEXIST also covers a plain file in the way; a
  // later mkdir or the folder check below reports that.
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return fmt::format("save folder {}: cannot create {}: {}", folder.string(), partial.string(), std::strerror(errno));
  }

  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return fmt::format("save folder {}: {}", folder.string(), std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return fmt::format("save folder {}: exists and is not a folder", folder.string());
  // Creating files in a folder takes search permission as well as write permission, hence both
  // flags.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return fmt::format("save folder {}: not writable: {}", folder.string(), std::strerror(errno));
  return std::nullopt;
}

}  // namespace bw
