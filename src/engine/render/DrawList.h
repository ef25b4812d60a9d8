#pragma once
// A renderer that keeps a frame's drawing calls instead of drawing them: each call with the
// clip in force, in device-screen pixels, and a key that sums up everything that shapes its
// pixels (FrameDigest's sum of that one call and its clip). The window records a frame into
// one, compares it with the frame on screen and redraws only where the two differ. Text sizes
// are measured by the real renderer, so layouts come out as they will be drawn.
//
// The list keeps its storage from frame to frame (paths and texts keep their buffers), so
// recording a frame allocates nothing once the screen has been drawn a few times.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/IRenderer.h"

namespace bw {

class DrawList final : public IRenderer {
 public:
  // A clip's edges in screen pixels (left, top, right, bottom): intersections stay exact.
  struct ClipEdges {
    float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
  };
  struct Command {
    enum class Kind : std::uint8_t { Rect, Image, Text, Circle };
    Kind What = Kind::Rect;
    std::uint64_t Key = 0;  // equal keys draw equal pixels
    bool Clipped = false;
    ClipEdges Clip;  // the clips in force, intersected (when Clipped)
    RectF Area;      // Rect: the rect; Text: the box; Circle: X, Y the centre and W the radius
    Color Paint{};   // Rect and Circle
    ImageDraw Image;
    std::string Text;
    TextStyle Style;
  };

  explicit DrawList(IRenderer& measurer) : _measurer(&measurer) {}

  // The frame's background (the last Clear) and its calls in drawing order.
  Color ClearColor() const { return _clear; }
  std::size_t Size() const { return _count; }
  const Command& operator[](std::size_t i) const { return _commands[i]; }
  // Same clear, same calls in the same order: the two frames look the same.
  bool SameAs(const DrawList& other) const;
  // Forgets the calls (not the storage) and starts a frame on a clear of this colour.
  void Restart(Color clear);

  const Screen& GetScreen() const override { return _measurer->GetScreen(); }
  void Clear(Color color) override { Restart(color); }  // a clear hides everything drawn before it
  void FillRect(const RectF& rect, Color color) override;
  void DrawImage(const ImageDraw& draw) override;
  void DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) override {
    return _measurer->MeasureText(utf8, style, wrapWidth);
  }
  void PushClip(const RectF& rect) override;
  void PopClip() override;
  void FillCircle(Vec2 center, float radius, Color color) override;

 private:
  // The next slot, filled with the clip in force; null when that clip leaves nothing to draw.
  Command* Add(Command::Kind kind);

  IRenderer* _measurer;
  std::vector<Command> _commands;  // the first _count are this frame's
  std::size_t _count = 0;
  Color _clear{0, 0, 0, 1};
  std::vector<ClipEdges> _clips;  // intersected, innermost last
};

}  // namespace bw
