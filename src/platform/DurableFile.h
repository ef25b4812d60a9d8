#pragma once
// Small files that must survive a crash or a power cut whole: written to a private temporary
// file, flushed, renamed into place and the folder flushed, so a reader finds either the old
// bytes or the new ones, never a mixture.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw::DurableFile {

// Replaces `file` with `bytes` (mode 0600). The error text, or nullopt once it is on disk.
std::optional<std::string> Write(const std::filesystem::path& file, std::string_view bytes);

struct ReadResult {
  enum class Status { Read, Missing, Failed };
  Status Outcome = Status::Missing;
  std::string Bytes;
  std::string Error;  // for Failed
};
// Reads a regular file of at most maxBytes (a larger one fails, so a stray file cannot eat memory).
ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes);

// Moves a damaged file aside to "<name>.bad-<unix time>" (never deleted); the new path or an error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* error);

}  // namespace bw::DurableFile
