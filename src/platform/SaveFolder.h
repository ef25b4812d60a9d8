#pragma once
// Where the player's data lives on the desktop build (store database, install key).

#include <filesystem>
#include <optional>
#include <string>

namespace bw {

class SaveFolder final {
 public:
  // $XDG_DATA_HOME/brickwork, else $HOME/.local/share/brickwork, else ./brickwork-save.
  // Relative or empty variables are ignored, as the XDG rules ask.
  static std::filesystem::path Default();

  // Creates the folder and any missing parents with mode 0700 (an existing folder keeps
  // its mode). Returns the error text, or nullopt once the folder exists and is writable.
  static std::optional<std::string> Ensure(const std::filesystem::path& folder);
};

}  // namespace bw
