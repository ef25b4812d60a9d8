#include "engine/Resources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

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
  while (start <= relPath.size()) {
    size_t slash = relPath.find('/', start);
    if (slash == std::string_view::npos) slash = relPath.size();
    if (relPath.substr(start, slash - start) == "..") return std::string("'..' is not allowed in data paths");
    start = slash + 1;
  }
  return std::nullopt;
}

// 1-based line and column of a byte offset (0-based) in text.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, offset - lineStart + 1};
}

// The parser's own explanation without its "[json.exception...] parse error at ...: " preamble.
std::string ParseReason(const nlohmann::json::parse_error& e) {
  std::string_view what = e.what();
  const size_t column = what.find("column ");
  const size_t colon = what.find(": ", column == std::string_view::npos ? 0 : column);
  if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  return std::string(what);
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

std::optional<std::string> Resources::ReadText(std::string_view relPath, std::string* error) const {
  if (auto why = RejectPath(relPath)) {
    Fail(error, fmt::format("{}: {}", relPath, *why));
    return std::nullopt;
  }
  std::filesystem::path file = VariantFile(relPath);
  if (file.empty()) file = _root / std::filesystem::path(relPath);
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    Fail(error, fmt::format("{}: not found", relPath));
    return std::nullopt;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    Fail(error, fmt::format("{}: is a folder, not a file", relPath));
    return std::nullopt;
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Fail(error, fmt::format("{}: cannot open: {}", relPath, std::strerror(errno)));
    return std::nullopt;
  }
  // Read in one go at the file's size: a stream grown as it reads would keep up to twice the
  // bytes (and the music track is kept for as long as the game runs).
  std::string bytes;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));  // a file that shrank meanwhile
  }
  // Whatever is left (a file that grew meanwhile, or one whose size is not known) is read on.
  std::ostringstream rest;
  if (in.peek() != std::char_traits<char>::eof()) rest << in.rdbuf();
  if (in.bad()) {
    Fail(error, fmt::format("{}: read error", relPath));
    return std::nullopt;
  }
  if (!rest.view().empty()) bytes += rest.view();
  return bytes;
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view relPath, std::string* error) const {
  auto text = ReadText(relPath, error);
  if (!text) return std::nullopt;
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is 1-based: the byte the parser stopped on.
    const auto [line, column] = LineColumn(*text, e.byte > 0 ? e.byte - 1 : 0);
    Fail(error, fmt::format("{}: invalid JSON at line {} column {}: {}", relPath, line, column, ParseReason(e)));
    return std::nullopt;
  }
}

void Resources::SetArtVariant(std::string name) {
  if (name == _artVariant) return;
  _artVariant = std::move(name);
  ++_generation;
}

std::filesystem::path Resources::VariantFile(std::string_view relPath) const {
  constexpr std::string_view art = "art/";
  if (_artVariant.empty() || relPath.substr(0, art.size()) != art) return {};
  // A variant is one folder name under art/variants.
  if (_artVariant.find_first_of("/\\") != std::string::npos || _artVariant.front() == '.') return {};
  const auto file = _root / "art" / "variants" / _artVariant / std::filesystem::path(relPath.substr(art.size()));
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path{};
}

std::filesystem::path Resources::FindDataRoot(std::optional<std::filesystem::path> override) {
  if (override) return *override;
  if (const char* env = std::getenv("BRICKWORK_DATA"); env && *env) return env;

  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: the share folder under the executable's prefix (/usr/games -> /usr/share/games).
    const auto installed = (exe.parent_path() / BRICKWORK_DATA_FROM_EXE).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
    for (const auto& folder : {exe.parent_path(), exe.parent_path().parent_path()}) {
      const auto candidate = folder / "data";
      if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
  }
  return BRICKWORK_SOURCE_DATA_DIR;
}

}  // namespace bw
