/*
 * Replaces, reads and sets aside whole files through POSIX calls. A write goes to a new file
 * beside the target, is flushed, and takes the target's name by rename, so a failure before that
 * point leaves the old file as it was. Reading checks the opened file's type and size before
 * taking any bytes. Both operations that rename finish by flushing the folder.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

namespace bw::DurableFile {

namespace {

// write may take only part of the data, so the loop goes on from where it stopped; an interrupted
// call is simply repeated.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename changes the folder, not the file, so the folder needs its own flush to keep the new
// name through a power cut. Failure here is not reported.
void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

std::optional<std::string> Write(const std::filesystem::path& file, std::string_view bytes) {
  static const bool sodiumReady = sodium_init() >= 0;  // for the temporary name's random part
  if (!sodiumReady) return "the random source could not start";
  // The name extends the target's own path, which keeps both in one folder, as rename needs to
  // swap them in a single step.
  const std::filesystem::path temp =
      fmt::format("{}.new-{}-{:08x}", file.string(), static_cast<long>(::getpid()), randombytes_random());
  // O_EXCL refuses a name that already exists, so another writer's temporary file is never
  // overwritten.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fmt::format("cannot create {}: {}", temp.string(), std::strerror(errno));
  // The flush must come before the rename, or a power cut could leave the final name on incomplete
  // bytes.
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved at once, since close and unlink may change errno.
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
  SyncFolder(file);
  return std::nullopt;
}

ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes) {
  ReadResult result;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is not an error: the result keeps its initial Missing status and no error
    // text.
    if (errno == ENOENT) return result;
    result.Outcome = ReadResult::Status::Failed;
    result.Error = std::strerror(errno);
    return result;
  }
  struct stat st {};
  // Failed is assumed from here on, and only a complete read changes it.
  result.Outcome = ReadResult::Status::Failed;
  if (::fstat(fd, &st) != 0) {
    result.Error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    result.Error = "not a regular file";
  } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    result.Error = fmt::format("{} bytes, more than the {} allowed", static_cast<long long>(st.st_size), maxBytes);
  } else {
    result.Bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < result.Bytes.size()) {
      const ssize_t n = ::read(fd, result.Bytes.data() + got, result.Bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file ended before the size fstat gave; the partial bytes are then cleared
      // below.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == result.Bytes.size()) {
      result.Outcome = ReadResult::Status::Read;
    } else {
      result.Error = "short read";
      result.Bytes.clear();
    }
  }
  ::close(fd);
  return result;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* error) {
  const long long now = static_cast<long long>(std::time(nullptr));
  std::filesystem::path aside = fmt::format("{}.bad-{}", file.string(), now);
  // Two files set aside in the same second get different names, the later one ending in ".2".
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside)); ++n)
    aside = fmt::format("{}.bad-{}.{}", file.string(), now, n);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    if (error) *error = ec.message();
    return std::nullopt;
  }
  SyncFolder(file);
  return aside;
}

}  // namespace bw::DurableFile
