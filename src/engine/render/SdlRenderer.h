#pragma once
// The SDL implementation of IRenderer. Drawing code works in device-screen pixels; the
// renderer maps them onto its target:
//   - offscreen (headless runs, tests, screenshots; needs no video subsystem): an RGBA surface
//     of the screen's size with SDL's software renderer, pixel for pixel;
//   - a window: the window's own pixels, the screen scaled to fit and centred (letterboxed).
//     Art and text are rasterised at the size they cover on the window, so a 540x960 window
//     fills 540x960 pixels and stays crisp at any size.
//
// A window's frames are recorded (FrameList) and shown with ShowFrame, which compares them
// with the frame on screen: an unchanged frame is neither drawn nor shown, and with SDL's
// software renderer (whose window keeps its pixels) only the parts that differ are drawn
// again and sent to the display. The immediate calls draw at once in every mode.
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

#include "engine/render/DrawList.h"
#include "engine/render/IRenderer.h"
#include "engine/render/TextCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace bw {

class FontCache;
class Resources;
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

  // IRenderer: device-screen pixels, origin top-left; drawn at once.
  const Screen& GetScreen() const override { return _screen; }
  void Clear(Color color) override;  // also starts a new frame for the caches
  void FillRect(const RectF& rect, Color color) override;
  void DrawImage(const ImageDraw& draw) override;
  void DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) override;
  void PushClip(const RectF& rect) override;
  void PopClip() override;
  void FillCircle(Vec2 center, float radius, Color color) override;

  // Window: shows the frame drawn so far, letterboxed on a dark backdrop. Offscreen: finishes
  // the drawing.
  void Present();

  // A window's frame, recorded: draw the frame into FrameList(), then ShowFrame() draws what
  // differs from the frame on screen and shows it. everything: draw and show it all (the
  // window was uncovered or its pixels lost). False when nothing had to be drawn.
  IRenderer& FrameList();
  bool ShowFrame(bool everything = false);
  // Target pixels the last ShowFrame drew (the whole window when it drew everything).
  std::int64_t LastDrawnPixels() const { return _lastDrawnPixels; }
  // The last ShowFrame drew only because ambient images changed (ImageDraw::Ambient): the
  // rest of the frame looked as on screen.
  bool LastFrameAmbient() const { return _lastAmbient; }

  // Waits for the display's refresh on Present (a window's renderer); false when it cannot.
  bool SetVSync(bool on);
  // Where the screen is shown, in window coordinates (those of mouse events); the whole
  // screen offscreen. Follows window resizes and high-dpi output.
  RectF ScreenRectInWindow() const;
  // A window point (mouse event coordinates) as a device-screen pixel; may lie outside the
  // screen when the point is on the letterbox bars.
  Vec2 WindowToScreen(Vec2 windowPx) const;
  // Target pixels per device-screen pixel (1 offscreen; 0.5 for a 1080x1920 screen in a
  // 540x960 window). Follows the window's size from the next frame on.
  float Scale() const { return _view.Scale; }

  // The frame drawn so far as a PNG (a window's as shown, at the window's pixels); creates
  // missing folders. On failure returns false and puts a one-line reason into *error (may be
  // null).
  bool SavePng(const std::filesystem::path& file, std::string* error = nullptr);
  // The pixel showing device-screen pixel x, y, channels 0..1 (transparent black outside the
  // screen).
  Color ReadPixel(int x, int y);
  // The frame drawn so far, ARGB8888 row by row: the screen offscreen, the part of the window
  // that shows it in a window (its size in *width, *height when given). Empty when it cannot
  // be read back.
  std::vector<std::uint32_t> ReadFrame(int* width = nullptr, int* height = nullptr);

  // The game is leaving the screen on show for another (a scene change): the art and text the
  // next one draws take the place of what only the screen left behind drew.
  void LeaveScreen();

  bool IsOffscreen() const { return _surface != nullptr; }
  TextureCache& Textures() { return *_textures; }
  TextCache& Texts() { return *_texts; }
  FontCache& Fonts() { return *_fonts; }
  std::uint64_t FrameCount() const { return _frames; }  // frames begun so far (Clear or ShowFrame)

 private:
  // Target pixels by edges: [X0, X1) x [Y0, Y1).
  struct PixelBox {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
    bool operator==(const PixelBox&) const = default;
  };
  // Where the screen goes on the target: target = (X, Y) + screen * Scale, inside Box.
  struct View {
    float Scale = 1.0f, X = 0.0f, Y = 0.0f;
    PixelBox Box;
    bool operator==(const View&) const = default;
  };
  // An image's place on the target, in whole pixels so the texture is copied 1:1.
  struct ImageSpot {
    int X0 = 0, Y0 = 0, W = 0, H = 0;
    float PivotX = 0.0f, PivotY = 0.0f;
    bool Rotated = false;
    bool Strips = false;  // a flat colour laid in strips of FlatStripRows (ImageTexture)
    PixelBox Reach;       // every pixel it can cover
  };
  struct TextSpot {
    const TextCache::Rendered* Block = nullptr;
    int X = 0, Y = 0, ShadowX = 0, ShadowY = 0;
    int W = 0, H = 0;          // drawn size: the block's, or scaled from another size's
    bool Approximate = false;  // drawn from another size while it animates
    bool Shadow = false;
    PixelBox Reach;
  };
  // What a recorded call resolved to when its frame was drawn.
  struct Resolved {
    // Sums up what it draws on the target: equal keys draw equal pixels, also for calls that
    // differ by less than a target pixel (device pixels are finer than a smaller window's).
    std::uint64_t Key = 0;
    PixelBox Reach;  // clipped; empty when it shows nowhere
    SDL_Texture* Texture = nullptr;
    int TextureW = 0, TextureH = 0;
    ImageSpot Image;
    TextSpot Text;
  };

  SdlRenderer(Screen screen, const Resources& resources);
  void MakeCaches();
  void UpdateView();
  RectF ToTarget(const RectF& r) const;
  PixelBox ClipToTarget(const DrawList::ClipEdges& c) const;
  PixelBox Base() const { return _replaying ? _damage : _view.Box; }
  void ApplyClip();
  void FlushClear();                                              // the frame's clear, when it is still to be done
  bool PlaceImage(const ImageDraw& draw, ImageSpot& spot) const;  // false when it shows nowhere
  // The texture to draw the image from (null: nothing to draw). Art of one flat colour over a
  // large upright area (a popup's dim over the whole screen) comes as a strip of its width and
  // FlatStripRows rows, laid down the area: every row of the area is blended exactly as from
  // a raster of its whole size (whatever part of it is drawn again), without holding one.
  // looping: an ambient loop's art, each size kept (TextureCache::GetLooping).
  SDL_Texture* ImageTexture(const ImageDraw& draw, ImageSpot& spot, bool looping);
  static constexpr int FlatStripRows = 32;
  static constexpr long long FlatStripsFromBytes = 512 << 10;  // smaller areas: one raster as any art
  bool PlaceText(std::string_view utf8, const RectF& box, const TextStyle& style, TextSpot& spot);
  TextStyle ScaledStyle(const TextStyle& style) const;
  void BlitImage(const ImageDraw& draw, const ImageSpot& spot, SDL_Texture* texture);
  void BlitText(const TextSpot& spot, const TextStyle& style);
  void DrawRadial(SDL_Texture* texture, const ImageDraw& draw, const ImageSpot& spot, float amount);
  SDL_Texture* Disc(int diameterPx);  // a white, smooth-edged disc; null when it cannot be made
  void Resolve(const DrawList& list, std::vector<Resolved>& out);
  // Where the recorded frame differs from the shown one; false when some call that differs is
  // not an ambient image.
  bool Damage(std::vector<PixelBox>& out) const;
  void Replay(const DrawList& list, std::size_t i, const Resolved& r);
  void FillBars();                               // the letterbox bars around the screen, when there are any
  PixelBox LetterboxInOutput() const;            // output pixels
  void OutputSize(int& w, int& h) const;         // the window's pixels
  void OutputScale(float& sx, float& sy) const;  // output pixels per window unit

  Screen _screen;
  const Resources& _resources;
  SDL_Window* _window = nullptr;      // not owned; null offscreen
  SDL_Surface* _surface = nullptr;    // owned; the offscreen target
  SDL_Renderer* _renderer = nullptr;  // owned when _ownsRenderer
  bool _ownsRenderer = true;
  bool _keepsPixels = false;  // the window's renderer draws with the processor into pixels it keeps
  View _view;
  std::unique_ptr<FontCache> _fonts;
  std::unique_ptr<TextureCache> _textures;
  std::unique_ptr<TextCache> _texts;
  std::vector<PixelBox> _clips;      // intersected with the base, innermost last
  bool _clipEmpty = false;           // the clip stack leaves nothing to draw on
  std::vector<SDL_Texture*> _discs;  // owned; by diameter in pixels, for small circles
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
  std::uint64_t _frames = 0;
  bool _clearPending = false;
  Color _pendingClear{};

  // The recorded frame and the one on screen, with what the shown one resolved to.
  std::unique_ptr<DrawList> _frame, _shown;
  std::vector<Resolved> _frameResolved, _shownResolved;
  View _shownView;
  unsigned _shownGeneration = 0;  // of the resources' art
  bool _shownValid = false;
  bool _shownApproximate = false;  // some art on screen was scaled from another size
  bool _replaying = false;
  PixelBox _damage;  // the part being drawn again while replaying
  std::vector<PixelBox> _damaged;
  std::int64_t _lastDrawnPixels = 0;
  bool _lastAmbient = false;
};

}  // namespace bw
