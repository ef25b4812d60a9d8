#pragma once
// Replaces a file's content all at once: the bytes go to a temporary file beside it, reach
// the disk, and are renamed over the old one. A kill or a power cut at any point leaves the
// old file or the new one, never a mix.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bw::AtomicFile {

// The error text, or nullopt once the new content is in place.
std::optional<std::string> Write(const std::filesystem::path& file, std::string_view bytes);

// The whole file, or nullopt when it cannot be read (*error says why; a missing file is
// reported as "missing").
std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace bw::AtomicFile
