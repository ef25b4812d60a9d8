/*
 * Finds the data folder and reads files from it whole, with size limits and one-line reasons for
 * failure. ReadText checks the path, lets VariantFile swap in an art override, checks the file's
 * type and size, then reads; ReadJson parses what ReadText returns. Failures go through Fail,
 * which fills the caller's string or logs. The art variant is shared state: changing it redirects
 * later reads and raises the generation number.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace bw {
namespace {

// Why relPath may not be used, or nullopt when it is a plain relative path.
std::optional<std::string> RejectPath(std::string_view relPath) {
  if (relPath.empty()) return std::string("empty path");
  if (relPath.find('\0') != std::string_view::npos) return std::string("path contains a NUL byte");
  if (relPath.front() == '/') return std::string("absolute paths are not allowed");
  if (relPath.find('\\') != std::string_view::npos) return std::string("use '/' to separate folders, not '\\'");
  size_t start = 0;
  // The bound is inclusive so that an empty last segment, as in "a/", is still visited; start then
  // passes the size and the loop ends. Whole segments are compared, so "a/../b" is refused while
  // "a..b" passes.
  while (start <= relPath.size()) {
    size_t slash = relPath.find('/', start);
    if (slash == std::string_view::npos) slash = relPath.size();
    if (relPath.substr(start, slash - start) == "..") return std::string("'..' is not allowed in data paths");
    start = slash + 1;
  }
  return std::nullopt;
}

std::string SizeText(std::size_t bytes) {
  // Uses the largest unit that divides evenly, so no limit is rounded: 4194304 gives "4 MiB", 1536
  // gives "1536 bytes".
  if (bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  if (bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

bool Fail(std::string* error, std::string message) {
  if (error)
    *error = std::move(message);
  else
    Log::Warning("Data: {}", message);
  return false;
}

}  // namespace

Resources::Resources(std::filesystem::path dataRoot) : _root(std::move(dataRoot)) {}

std::optional<std::string> Resources::ReadText(std::string_view relPath, std::string* error,
                                               std::size_t maxBytes) const {
  if (auto why = RejectPath(relPath)) {
    Fail(error, fmt::format("{}: {}", relPath, *why));
    return std::nullopt;
  }
  std::filesystem::path file = VariantFile(relPath);
  if (file.empty()) file = _root / std::filesystem::path(relPath);
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // Tested before ec, since a missing file may set ec too and should be reported as "not found".
  if (status.type() == std::filesystem::file_type::not_found) {
    Fail(error, fmt::format("{}: not found", relPath));
    return std::nullopt;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    Fail(error, fmt::format("{}: is a folder, not a file", relPath));
    return std::nullopt;
  }
  if (ec) {
    Fail(error, fmt::format("{}: cannot open: {}", relPath, ec.message()));
    return std::nullopt;
  }
  if (status.type() != std::filesystem::file_type::regular) {  // a device may never end
    Fail(error, fmt::format("{}: not a regular file", relPath));
    return std::nullopt;
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(error, fmt::format("{}: cannot open: {}", relPath, std::strerror(errno)));
    return std::nullopt;
  }
  // Read in one go at the file's size: a stream grown as it reads would keep up to twice the
  // bytes (and the music track is kept for as long as the game runs). A file that grows
  // meanwhile is read on, up to the limit.
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > maxBytes) {
    Fail(error, fmt::format("{}: larger than {}", relPath, SizeText(maxBytes)));
    return std::nullopt;
  }
  // If the size could not be read, the buffer starts empty and the loop below grows it.
  std::string bytes(ec ? 0 : static_cast<std::size_t>(size), '\0');
  std::size_t filled = 0;
  for (;;) {
    // A read that exactly fills the buffer does not set eof, so peek tells a finished file from
    // one with more to come. A file of exactly maxBytes is therefore accepted, and one more byte
    // is refused.
    if (filled == bytes.size()) {
      if (in.peek() == std::char_traits<char>::eof()) break;
      if (bytes.size() >= maxBytes) {
        Fail(error, fmt::format("{}: larger than {}", relPath, SizeText(maxBytes)));
        return std::nullopt;
      }
      // Doubles from at least 4096 bytes and is capped at maxBytes. The size test above ensures
      // that this adds room, so the next read makes progress.
      bytes.resize(std::min(maxBytes, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    in.read(bytes.data() + filled, static_cast<std::streamsize>(bytes.size() - filled));
    filled += static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
      Fail(error, fmt::format("{}: read error", relPath));
      return std::nullopt;
    }
    if (in.eof()) break;
  }
  // Cuts off the unused tail, left when the buffer was grown or the file shrank after it was
  // measured.
  bytes.resize(filled);
  return bytes;
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view relPath, std::string* error,
                                                  std::size_t maxBytes) const {
  auto text = ReadText(relPath, error, maxBytes);
  if (!text) return std::nullopt;
  std::string why;
  auto json = ParseJson(*text, &why);
  if (!json) Fail(error, fmt::format("{}: {}", relPath, why));
  return json;
}

void Resources::SetArtVariant(std::string name) {
  // Setting the same name again must not raise the generation, or caches would reload art for
  // nothing.
  if (name == _artVariant) return;
  _artVariant = std::move(name);
  ++_generation;
}

std::filesystem::path Resources::VariantFile(std::string_view relPath) const {
  constexpr std::string_view art = "art/";
  if (_artVariant.empty() || relPath.substr(0, art.size()) != art) return {};
  // A variant is one folder name under art/variants.
  if (_artVariant.find_first_of("/\\") != std::string::npos || _artVariant.front() == '.') return {};
  // With variant "soft", "art/ui/ball.png" maps to "art/variants/soft/ui/ball.png". The path is
  // expected to have passed RejectPath, as ReadText ensures.
  const auto file = _root / "art" / "variants" / _artVariant / std::filesystem::path(relPath.substr(art.size()));
  std::error_code ec;
  // An error counts as no variant, so ReadText falls back to the ordinary file.
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path{};
}

std::filesystem::path Resources::FindDataRoot(std::optional<std::filesystem::path> override) {
  if (override) return *override;
  // An empty variable counts as unset. Like the override, a set one is returned without checking
  // that the folder exists.
  if (const char* env = std::getenv("BRICKWORK_DATA"); env && *env) return env;

  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: the share folder under the executable's prefix (/usr/games -> /usr/share/games).
    const auto installed = (exe.parent_path() / BRICKWORK_DATA_FROM_EXE).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
    // For an executable at /x/build/bin/game this tries /x/build/bin/data, then /x/build/data.
    for (const auto& folder : {exe.parent_path(), exe.parent_path().parent_path()}) {
      const auto candidate = folder / "data";
      if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
  }
  return BRICKWORK_SOURCE_DATA_DIR;
}

}  // namespace bw
