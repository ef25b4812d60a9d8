/*
 * Writes a file through a temporary one and a rename, and reads files whole, with failures
 * returned as text. The order in Write carries the guarantee: data synced, then renamed, then the
 * folder synced.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace bw::AtomicFile {

std::optional<std::string> Write(const std::filesystem::path& file, std::string_view bytes) {
  // Beside the target because a rename cannot cross file systems; the process id and random number
  // keep writers apart.
  const std::filesystem::path temp =
      fmt::format("{}.new-{}-{:08x}", file.string(), static_cast<long>(::getpid()), randombytes_random());
  // O_EXCL refuses an existing name. The 0600 mode survives the rename, whatever the old file had.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fmt::format("cannot create {}: {}", temp.string(), std::strerror(errno));
  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write only advances done, and the loop sends the rest.
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  written = written && ::fsync(fd) == 0;
  // Kept now, as close and unlink may change errno.
  const int writeErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return fmt::format("cannot write {}: {}", temp.string(), std::strerror(writeErrno));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temp.c_str());
    return fmt::format("cannot replace {}: {}", file.string(), std::strerror(renameErrno));
  }
  // The new name itself must reach the disk too.
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  // The new content is already in place, so a failure here is not reported.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

std::optional<std::string> Read(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (error) *error = "missing";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("cannot read {}", file.string());
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace bw::AtomicFile
