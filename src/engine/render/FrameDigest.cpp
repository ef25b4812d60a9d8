/*
 * Folds each call into the running _hash: a number for the kind of call, then its arguments in a
 * fixed order. The Add overloads break values down until they reach the one that mixes raw bytes.
 * DrawList compares frames by these sums, so an argument that shapes pixels must be added here or
 * its change goes unseen.
 */
#include "engine/render/FrameDigest.h"

#include "engine/render/WordHash.h"

namespace bw {
namespace {
// The leading number keeps a FillRect apart from a PushClip of the same rect, and gives PopClip,
// which has no arguments, something to add.
enum Call : int { ClearCall = 1, RectCall, ImageCall, TextCall, PushClipCall, PopClipCall, CircleCall };
}  // namespace

void FrameDigest::Add(const void* bytes, std::size_t size) { _hash = wordhash::MixBytes(_hash, bytes, size); }

void FrameDigest::Add(const RectF& r) { Add(r.X), Add(r.Y), Add(r.W), Add(r.H); }

void FrameDigest::Add(std::string_view text) {
  // The length marks where the text ends and the next field begins.
  Add(static_cast<int>(text.size()));
  Add(text.data(), text.size());
}

void FrameDigest::Clear(Color color) {
  Add(static_cast<int>(ClearCall));
  Add(color);
}

void FrameDigest::FillRect(const RectF& rect, Color color) {
  Add(static_cast<int>(RectCall));
  Add(rect);
  Add(color);
}

void FrameDigest::DrawImage(const ImageDraw& d) {
  Add(static_cast<int>(ImageCall));
  Add(std::string_view(d.Image));
  Add(d.Dst);
  Add(d.Rotation);
  Add(d.Pivot);
  Add(d.Tint);
  Add(static_cast<int>(d.Fill));
  Add(static_cast<int>(d.Origin));
  Add(d.FillAmount);
  // Ambient is left out, so toggling it alone leaves the sum unchanged.
  Add(d.FlipX);
  Add(d.FlipY);
}

void FrameDigest::DrawText(std::string_view utf8, const RectF& box, const TextStyle& s) {
  Add(static_cast<int>(TextCall));
  Add(utf8);
  Add(box);
  Add(s.SizePx);
  Add(s.Bold);
  Add(s.Fill);
  Add(static_cast<int>(s.Align));
  Add(static_cast<int>(s.VAlign));
  Add(s.OutlinePx);
  Add(s.Outline);
  Add(s.ShadowOffset);
  Add(s.Shadow);
  Add(s.Wrap);
}

void FrameDigest::PushClip(const RectF& rect) {
  Add(static_cast<int>(PushClipCall));
  Add(rect);
}

void FrameDigest::PopClip() { Add(static_cast<int>(PopClipCall)); }

void FrameDigest::FillCircle(Vec2 center, float radius, Color color) {
  Add(static_cast<int>(CircleCall));
  Add(center);
  Add(radius);
  Add(color);
}

}  // namespace bw
