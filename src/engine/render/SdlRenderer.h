#pragma once
// The SDL implementation of IRenderer. It draws into a target of the device screen's size:
// an RGBA surface with SDL's software renderer when offscreen (headless runs, tests,
// screenshots; needs no video subsystem), or a texture on the window's renderer, which
// Present() shows scaled to fit and centred (letterboxed). A software-rendered window of
// exactly the screen's pixels is drawn into directly. The drawing code is the same.
//
// Images come from a TextureCache (SVG rasterised at the drawn size), text from a TextCache
// (static labels cost one copy a frame). Game code sees only IRenderer; only render/ and the
// app include this header's SDL-facing parts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/IRenderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace bw {

class FontCache;
class Resources;
class TextCache;
class TextureCache;

class SdlRenderer final : public IRenderer {
 public:
  // resources must outlive the renderer. Null (logged) when SDL cannot make the target.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(Screen screen, const Resources& resources);
  // window is not owned and must outlive the renderer. Uses the window's renderer when it
  // already has one (not owned then), else makes one: accelerated when possible.
  static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, Screen screen, const Resources& resources);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // IRenderer: device-screen pixels, origin top-left.
  const Screen& GetScreen() const override { return _screen; }
  void Clear(Color color) override;  // also starts a new frame for the caches
  void FillRect(const RectF& rect, Color color) override;
  void DrawImage(const ImageDraw& draw) override;
  void DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) override;
  void PushClip(const RectF& rect) override;
  void PopClip() override;
  void FillCircle(Vec2 center, float radius, Color color) override;

  // Window: shows the frame letterboxed on a dark backdrop. Offscreen: finishes the drawing.
  void Present();
  // Waits for the display's refresh on Present (a window's renderer); false when it cannot.
  bool SetVSync(bool on);
  // Where the screen is shown, in window coordinates (those of mouse events); the whole
  // screen offscreen. Follows window resizes and high-dpi output.
  RectF ScreenRectInWindow() const;
  // A window point (mouse event coordinates) as a device-screen pixel; may lie outside the
  // screen when the point is on the letterbox bars.
  Vec2 WindowToScreen(Vec2 windowPx) const;

  // The frame drawn so far as a PNG; creates missing folders. On failure returns false and
  // puts a one-line reason into *error (may be null).
  bool SavePng(const std::filesystem::path& file, std::string* error = nullptr);
  // One pixel of the frame, channels 0..1 (transparent black outside the screen).
  Color ReadPixel(int x, int y);

  bool IsOffscreen() const { return _surface != nullptr; }
  TextureCache& Textures() { return *_textures; }
  TextCache& Texts() { return *_texts; }
  FontCache& Fonts() { return *_fonts; }
  std::uint64_t FrameCount() const { return _frames; }  // Clear() calls so far

 private:
  struct PixelClip {
    int X = 0, Y = 0, W = 0, H = 0;
  };

  SdlRenderer(Screen screen, const Resources& resources);
  void MakeCaches();
  void ApplyClip();
  void FlushClear();    // the frame's clear, when it is still to be done
  void ChooseTarget();  // the window itself or the screen texture, for the frame to come
  void DrawRadial(SDL_Texture* texture, const ImageDraw& draw, int x0, int y0, int pw, int ph, float amount);
  SDL_Texture* Disc(int diameterPx);             // a white, smooth-edged disc; null when it cannot be made
  PixelClip LetterboxInOutput() const;           // output pixels
  void OutputSize(int& w, int& h) const;         // the window's pixels
  void OutputScale(float& sx, float& sy) const;  // output pixels per window unit

  Screen _screen;
  const Resources& _resources;
  SDL_Window* _window = nullptr;      // not owned; null offscreen
  SDL_Surface* _surface = nullptr;    // owned; the offscreen target
  SDL_Renderer* _renderer = nullptr;  // owned when _ownsRenderer
  bool _ownsRenderer = true;
  SDL_Texture* _target = nullptr;  // owned; the screen-sized target in a window
  std::unique_ptr<FontCache> _fonts;
  std::unique_ptr<TextureCache> _textures;
  std::unique_ptr<TextCache> _texts;
  std::vector<PixelClip> _clips;
  bool _clipEmpty = false;           // the clip stack leaves nothing to draw on
  std::vector<SDL_Texture*> _discs;  // owned; by diameter in pixels, for small circles
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::uint64_t _frames = 0;
  bool _clearPending = false;
  bool _softwareWindow = false;  // the window's renderer draws with the processor
  bool _direct = false;          // this frame is drawn straight into the window
  Color _pendingClear{};
  bool _imageReady = false;
};

}  // namespace bw
