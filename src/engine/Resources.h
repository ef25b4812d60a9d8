#pragma once
// Read-only access to the game's data/ folder (levels, tuning tables, texts).
// Paths are relative to the data root and may come from data files themselves, so
// anything that could leave the root (absolute paths, "..") is refused.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/PictureShelf.h"

namespace bw {

class Resources final {
 public:
  // Most bytes a read takes: a file larger than this (or a device that never ends) is refused.
  static constexpr std::size_t MaxFileBytes = 64u << 20;     // art, sounds, the music
  static constexpr std::size_t MaxJsonBytes = 4u << 20;      // a level, the economy
  static constexpr std::size_t MaxSettingsBytes = 1u << 20;  // settings.json

  explicit Resources(std::filesystem::path dataRoot);

  const std::filesystem::path& Root() const { return _root; }

  // An art variant (the colour-blind-safe palette): while set, a file under art/ that also
  // exists as art/variants/NAME/... is read from there instead. "" = none. Every change bumps
  // Generation(), so caches of decoded art know to read it again.
  void SetArtVariant(std::string name);
  const std::string& ArtVariant() const { return _artVariant; }
  unsigned Generation() const { return _generation; }

  // The file's bytes, or nullopt with a one-line reason such as "Levels/Level_3.json: not found".
  // The reason goes to *error when given, otherwise it is logged as a warning. Only regular
  // files are read, and only up to maxBytes ("...: larger than 4 MiB").
  std::optional<std::string> ReadText(std::string_view relPath, std::string* error = nullptr,
                                      std::size_t maxBytes = MaxFileBytes) const;
  // As ReadText, then parsed (engine/JsonText.h); a parse failure reads
  // "<path>: invalid JSON at line L column C: <what went wrong>", never quoting the file.
  std::optional<nlohmann::json> ReadJson(std::string_view relPath, std::string* error = nullptr,
                                         std::size_t maxBytes = MaxJsonBytes) const;

  // Pictures made at run time (downloads), shown by name like files of data/ (frame thread).
  PictureShelf& Pictures() const { return *_pictures; }

  // Where data/ is: `override` when given, else $BRICKWORK_DATA when set, else the installed
  // data under the executable's prefix (share/games/brickwork beside games/), else a data/
  // folder next to the executable or one level up, else the source tree's data/.
  static std::filesystem::path FindDataRoot(std::optional<std::filesystem::path> override = std::nullopt);

 private:
  std::filesystem::path VariantFile(std::string_view relPath) const;  // empty: no variant of it

  std::filesystem::path _root;
  std::string _artVariant;
  unsigned _generation = 0;
  std::shared_ptr<PictureShelf> _pictures = std::make_shared<PictureShelf>();
};

}  // namespace bw
