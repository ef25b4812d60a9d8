#include "app/GameWindow.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <utility>

#include "engine/Log.h"

// Xlib last: its macros (None, Status, Bool) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace bw {

namespace {
// A saved position is used only when a good part of the window would be on some display
// (a monitor unplugged since would leave it out of reach).
bool OnSomeDisplay(const WindowPlacement& p) {
  constexpr int Visible = 64;
  const SDL_Rect window{p.X, p.Y, p.Width, p.Height};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds, overlap;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
        overlap.w >= Visible && overlap.h >= Visible)
      return true;
  }
  return false;
}
// True unless the window is on an X display that no window manager runs on (a bare X server,
// a kiosk): there nobody acts on a full-screen request, and the game covers the display itself.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
  if (data) XFree(data);
  return status == Success && count > 0;
}
}  // namespace

SDL_Window* GameWindow::Open(const std::filesystem::path& saveDir, int width, int height, bool sizeGiven,
                             GameWindow& keeper) {
  keeper._saveDir = saveDir;
  WindowPlacement p;
  if (auto saved = WindowPlacement::Load(saveDir)) p = *saved;
  if (sizeGiven || p.Width == 0) {
    p.Width = width;
    p.Height = height;
    if (sizeGiven) p.HasPosition = false;  // a new size is centred
  }
  if (p.HasPosition && !OnSomeDisplay(p)) p.HasPosition = false;
  const int x = p.HasPosition ? p.X : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = p.HasPosition ? p.Y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  SDL_Window* window =
      SDL_CreateWindow("Brickwork", x, y, p.Width, p.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return nullptr;
  SDL_SetWindowMinimumSize(window, 270, 480);
  keeper._window = window;
  // Full screen once the window is on screen: a window not yet shown keeps its first position.
  keeper._fullscreenPending = p.Fullscreen;
  p.Fullscreen = false;
  keeper._placement = p;
  return window;
}

GameWindow::~GameWindow() = default;

void GameWindow::RememberWindowed() {
  if (!_window || _placement.Fullscreen) return;
  if (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(_window, &w, &h);
  SDL_GetWindowPosition(_window, &x, &y);
  if (w < WindowPlacement::MinSide || h < WindowPlacement::MinSide) return;
  _placement.Width = w;
  _placement.Height = h;
  _placement.X = x;
  _placement.Y = y;
  _placement.HasPosition = true;
}

void GameWindow::ToggleFullscreen() {
  if (!_window) return;
  if (!_placement.Fullscreen) {
    RememberWindowed();
    if (!HasWindowManager(_window)) {
      // Cover the display the window is on, without a border, and stay on top of it.
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window)), &bounds) != 0) return;
      SDL_SetWindowBordered(_window, SDL_FALSE);
      SDL_SetWindowPosition(_window, bounds.x, bounds.y);
      SDL_SetWindowSize(_window, bounds.w, bounds.h);
      SDL_RaiseWindow(_window);
      _coveringDisplay = true;
    } else if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      Log::Warning("Full screen is not available here ({})", SDL_GetError());
      return;
    }
    _placement.Fullscreen = true;
  } else {
    if (_coveringDisplay)
      SDL_SetWindowBordered(_window, SDL_TRUE);
    else
      SDL_SetWindowFullscreen(_window, 0);
    _coveringDisplay = false;
    _placement.Fullscreen = false;
    // Back to the windowed geometry ourselves: without a window manager nobody else does.
    SDL_SetWindowSize(_window, _placement.Width, _placement.Height);
    if (_placement.HasPosition) SDL_SetWindowPosition(_window, _placement.X, _placement.Y);
  }
  Save();
}

void GameWindow::AfterFrame() {
  if (std::exchange(_fullscreenPending, false)) ToggleFullscreen();
}

void GameWindow::OnWindowEvent(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_MOVED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED) RememberWindowed();
}

void GameWindow::Save() {
  if (!_window) return;
  RememberWindowed();
  _placement.Save(_saveDir);
}

}  // namespace bw
