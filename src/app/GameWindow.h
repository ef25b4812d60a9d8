#pragma once
// The desktop window and its placement between runs: it opens where and as big as it was left
// (window.json in the save folder; --window overrides the size), full screen if it was, and
// F11 switches full screen on and off. Without a window manager (a bare X server) nobody acts on
// a full-screen request, so the window then covers the display itself; leaving full screen
// puts the window back at its windowed size and position either way. The placement is saved on every switch and at the
// end of the run.

#include <SDL.h>

#include <filesystem>

#include "platform/WindowPlacement.h"

namespace bw {

class GameWindow final {
 public:
  // Opens the window; null (SDL_GetError says why) when it cannot.
  static SDL_Window* Open(const std::filesystem::path& saveDir, int width, int height, bool sizeGiven,
                          GameWindow& keeper);
  ~GameWindow();

  void ToggleFullscreen();
  void AfterFrame();  // after the first frame: full screen if the last run ended in it
  bool Fullscreen() const { return _placement.Fullscreen; }
  // Follows moves and resizes of the windowed window.
  void OnWindowEvent(const SDL_WindowEvent& e);
  void Save();

 private:
  void RememberWindowed();

  SDL_Window* _window = nullptr;  // not owned
  std::filesystem::path _saveDir;
  WindowPlacement _placement;
  bool _coveringDisplay = false;
  bool _fullscreenPending = false;  // full screen by covering the display (no window manager)
};

}  // namespace bw
