/*
 * Records drawing calls into slots that are reused from frame to frame. Each drawing method asks
 * Add for a slot, which already carries the clip in force, then fills the fields its kind uses and
 * last computes the key from that clip and the call. Fields of other kinds may still hold an
 * earlier frame's values, so What decides which to read.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/FrameDigest.h"

namespace bw {

bool DrawList::SameAs(const DrawList& other) const {
  if (_count != other._count || !(_clear == other._clear)) return false;
  for (std::size_t i = 0; i < _count; ++i)
    if (_commands[i].Key != other._commands[i].Key) return false;
  return true;
}

void DrawList::Restart(Color clear) {
  _count = 0;
  _clear = clear;
  _clips.clear();
}

DrawList::Command* DrawList::Add(Command::Kind kind) {
  if (!_clips.empty()) {
    const ClipEdges& c = _clips.back();
    if (!(c.X1 > c.X0 && c.Y1 > c.Y0)) return nullptr;  // nothing shows through
  }
  // Growing the vector may move the slots, so the returned pointer holds only until the next Add.
  if (_count == _commands.size()) _commands.emplace_back();
  Command& c = _commands[_count++];
  c.What = kind;
  c.Clipped = !_clips.empty();
  if (c.Clipped) c.Clip = _clips.back();
  return &c;
}

namespace {
// The key of one call: the digest of that call alone, after its clip.
template <class Call>
std::uint64_t KeyOf(IRenderer& measurer, const DrawList::Command& c, Call call) {
  FrameDigest digest(measurer);
  // The edges stand where a width and height would: the digest only hashes the four numbers.
  if (c.Clipped) digest.PushClip(RectF{c.Clip.X0, c.Clip.Y0, c.Clip.X1, c.Clip.Y1});
  call(digest);
  return digest.Value();
}
}  // namespace

void DrawList::FillRect(const RectF& rect, Color color) {
  Command* c = Add(Command::Kind::Rect);
  if (!c) return;
  c->Area = rect;
  c->Paint = color;
  c->Key = KeyOf(*_measurer, *c, [&](FrameDigest& d) { d.FillRect(rect, color); });
}

void DrawList::DrawImage(const ImageDraw& draw) {
  Command* c = Add(Command::Kind::Image);
  if (!c) return;
  c->Image = draw;  // the slot's path keeps its buffer
  c->Key = KeyOf(*_measurer, *c, [&](FrameDigest& d) { d.DrawImage(draw); });
}

void DrawList::DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) {
  Command* c = Add(Command::Kind::Text);
  if (!c) return;
  c->Text.assign(utf8);
  c->Area = box;
  c->Style = style;
  c->Key = KeyOf(*_measurer, *c, [&](FrameDigest& d) { d.DrawText(utf8, box, style); });
}

void DrawList::FillCircle(Vec2 center, float radius, Color color) {
  Command* c = Add(Command::Kind::Circle);
  if (!c) return;
  c->Area = RectF{center.x, center.y, radius, radius};
  c->Paint = color;
  c->Key = KeyOf(*_measurer, *c, [&](FrameDigest& d) { d.FillCircle(center, radius, color); });
}

void DrawList::PushClip(const RectF& rect) {
  ClipEdges edges{rect.X, rect.Y, rect.X + rect.W, rect.Y + rect.H};
  if (!_clips.empty()) {
    const ClipEdges& outer = _clips.back();
    // With an outer clip of X 0 to 100, a push of X 80, W 50 becomes 80 to 100. A push at X 120
    // gives X0 120 and X1 100, which Add treats as empty; deeper pushes only raise X0 and lower
    // X1, so they stay empty too.
    edges = {std::max(edges.X0, outer.X0), std::max(edges.Y0, outer.Y0), std::min(edges.X1, outer.X1),
             std::min(edges.Y1, outer.Y1)};
  }
  _clips.push_back(edges);
}

void DrawList::PopClip() {
  // Restart, and so Clear, empties the stack even between a push and its pop, so a pop may find
  // nothing.
  if (!_clips.empty()) _clips.pop_back();
}

}  // namespace bw
