#pragma once
// Where the desktop window was and how big, kept between runs in the save folder's
// window.json: the windowed size and position, and whether it was full screen. The windowed
// geometry is kept while the window is full screen, so leaving full screen returns to it.
// A missing, damaged or absurd file is logged and ignored (the window opens at its default).

#include <filesystem>
#include <optional>

namespace bw {

struct WindowPlacement {
  int X = 0, Y = 0;           // the window's top-left corner on the desktop, screen pixels
  int Width = 0, Height = 0;  // its client size while windowed, screen pixels
  bool HasPosition = false;   // false: let the desktop place it
  bool Fullscreen = false;

  static constexpr const char* FileName = "window.json";
  static constexpr int MinSide = 100;    // smaller sides are not a window a player left
  static constexpr int MaxSide = 16384;  // larger ones are a damaged file

  // The placement saved in `saveDir`, or nullopt (logged unless the file is simply missing).
  static std::optional<WindowPlacement> Load(const std::filesystem::path& saveDir);
  // Writes it (a temporary file renamed over the old one); false and a log line on failure.
  bool Save(const std::filesystem::path& saveDir) const;
};

}  // namespace bw
