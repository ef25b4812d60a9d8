#pragma once
// What the game's drawing code needs from a renderer. Everything is in device-screen pixels
// (origin top-left, y down). The SDL implementation draws into an offscreen target of the
// screen's size, which a window shows letterboxed and a screenshot saves as PNG; the same
// drawing code runs in both.

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Screen.h"

namespace bw {

struct RectF {
  float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;  // top-left corner and size, pixels
  bool Contains(Vec2 p) const { return p.x >= X && p.x < X + W && p.y >= Y && p.y < Y + H; }
  Vec2 Center() const { return {X + W * 0.5f, Y + H * 0.5f}; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin {
  Start,
  End
};  // Horizontal: left/right; Vertical: bottom/top; Radial: from the top, clockwise/counter-clockwise

struct ImageDraw {
  std::string Image;       // path under data/, e.g. "art/ui/button.svg" (SVG or PNG)
  RectF Dst;               // where the whole image goes
  float Rotation = 0.0f;   // degrees, clockwise on screen, about Pivot
  Vec2 Pivot{0.5f, 0.5f};  // in Dst, 0..1
  Color Tint{};            // multiplies the image's colours and alpha
  FillMethod Fill = FillMethod::None;
  FillOrigin Origin = FillOrigin::Start;
  float FillAmount = 1.0f;  // 0..1 of the image shown
  bool FlipX = false;
  bool FlipY = false;
  // Part of a slow decorative loop (a reward's glow breathing): a window may show frames in
  // which only such images changed at a lower rate. It changes no pixel.
  bool Ambient = false;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  float SizePx = 48.0f;  // font size in pixels
  bool Bold = true;
  Color Fill{};
  TextAlign Align = TextAlign::Center;
  TextVAlign VAlign = TextVAlign::Middle;
  float OutlinePx = 0.0f;  // 0 = no outline
  Color Outline{0, 0, 0, 1};
  Vec2 ShadowOffset{};  // pixels; zero = no shadow
  Color Shadow{0, 0, 0, 0.5f};
  bool Wrap = false;  // wrap at the box's width
};

class IRenderer {
 public:
  virtual ~IRenderer() = default;

  virtual const Screen& GetScreen() const = 0;
  virtual void Clear(Color color) = 0;
  virtual void FillRect(const RectF& rect, Color color) = 0;
  virtual void DrawImage(const ImageDraw& draw) = 0;
  virtual void DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) = 0;
  virtual Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) = 0;
  virtual void PushClip(const RectF& rect) = 0;  // nested clips intersect
  virtual void PopClip() = 0;
  // A coloured sprite with no image (particles, debug-free solid shapes): a filled circle.
  virtual void FillCircle(Vec2 center, float radius, Color color) = 0;
};

}  // namespace bw
