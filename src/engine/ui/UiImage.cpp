/*
 * Draws an image or a solid rect into a UI element's pose, and finds the aspect ratio of image
 * files without rasterising them. DrawUi combines the colours, fits the rect to the aspect if
 * asked, then either fills a cropped rect or hands an ImageDraw to the renderer. ImageAspect reads
 * the file's text or header and keeps the answer for the process, while each UiImage also
 * remembers the aspect of the last path it showed.
 */
#include "engine/ui/UiImage.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {

namespace {

// The number at the start of an SVG length ("120", "120px", "12.5"); 0 when there is none.
float ParseLength(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// Returns the text between the quotes after name=, or nullopt when it is absent or unterminated.
// The character before the name must be white space, so looking for width does not stop at
// stroke-width.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  std::size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    const bool wordStart =
        at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r';
    std::size_t p = at + name.size();
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (wordStart && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && tag[p] == ' ') ++p;
      if (p >= tag.size()) return std::nullopt;
      const char quote = tag[p];
      const std::size_t end = tag.find(quote, p + 1);
      if (end == std::string::npos) return std::nullopt;
      return tag.substr(p + 1, end - p - 1);
    }
    at = p;
  }
  return std::nullopt;
}

std::optional<float> SvgAspect(const std::string& text) {
  const std::size_t open = text.find("<svg");
  if (open == std::string::npos) return std::nullopt;
  const std::size_t close = text.find('>', open);
  const std::string tag = text.substr(open, close == std::string::npos ? std::string::npos : close - open);
  if (auto box = Attribute(tag, "viewBox")) {
    std::istringstream in(*box);
    float x = 0, y = 0, w = 0, h = 0;
    char sep;
    // Space-separated numbers are tried first; a comma makes that read fail, and the second pass
    // takes one separator character between numbers. Both "0 0 24 12" and "0,0,24,12" give 2.
    if (!(in >> x >> y >> w >> h)) {
      // Setting a new string does not reset the stream's fail state, so it is cleared explicitly.
      in.clear();
      in.str(*box);
      in >> x >> sep >> y >> sep >> w >> sep >> h;
    }
    if (w > 0.0f && h > 0.0f) return w / h;
  }
  auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
  // Units are ignored, so "120px" by "60px" gives 2.
  if (w && h && ParseLength(*w) > 0.0f && ParseLength(*h) > 0.0f) return ParseLength(*w) / ParseLength(*h);
  return std::nullopt;
}

std::optional<float> PngAspect(const std::string& bytes) {
  // The size check covers the last byte read below, at offset 23.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return std::nullopt;
  // Reads a big-endian 32-bit number. Going through unsigned char keeps bytes of 0x80 and above
  // from being sign-extended into the higher bits.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
  };
  const unsigned w = be32(16), h = be32(20);
  if (w == 0 || h == 0) return std::nullopt;
  return static_cast<float>(w) / static_cast<float>(h);
}

}  // namespace

std::optional<float> UiImage::ImageAspect(const std::string& dataRoot, const std::string& path) {
  static std::map<std::string, std::optional<float>> cache;  // the main thread only, like all UI
  const std::string key = dataRoot + "|" + path;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const Resources data{dataRoot};
  std::string error;
  std::optional<float> aspect;
  if (auto bytes = data.ReadText(path, &error)) {
    aspect = path.ends_with(".png") ? PngAspect(*bytes) : SvgAspect(*bytes);
    if (!aspect) Log::Warning("{}: no size found; the image fills its rect.", path);
  } else {
    Log::Warning("{}; the image fills its rect.", error);
  }
  // Failures are cached too, so an unreadable file is read and warned about once, and a file
  // changed later keeps its first answer.
  cache[key] = aspect;
  return aspect;
}

Color UiImage::FinalColor(float groupAlpha) const {
  return {Color.r * StateTint.r, Color.g * StateTint.g, Color.b * StateTint.b,
          Clamp01(Color.a * StateTint.a * Alpha * groupAlpha)};
}

bool UiImage::IsVisibleGraphic() const {
  // Leaves out group alpha, which only DrawUi receives.
  return FinalColor().a > 0.0f && !(FillMethod != bw::FillMethod::None && FillAmount <= 0.0f);
}

void UiImage::DrawUi(IRenderer& renderer, const UiPose& pose, float groupAlpha) {
  const bw::Color tint = FinalColor(groupAlpha);
  if (tint.a <= 0.0f || pose.W <= 0.0f || pose.H <= 0.0f) return;
  float minX = pose.MinX, minY = pose.MinY, w = pose.W, h = pose.H;
  const std::string& path = ShownImage();

  if (PreserveAspect && !path.empty()) {
    // The aspect is looked up again only when the shown path changes, including when a button
    // swaps in its StateImage.
    if (path != _aspectPath) {
      const Resources* data = GetEngine().ProjectContainer().TryResolve<Resources>();
      if (PictureShelf::IsPictureName(path)) {
        const std::shared_ptr<const PicturePixels> picture = data ? data->Pictures().Find(path) : nullptr;
        _aspect = picture ? std::optional<float>(picture->Aspect()) : std::nullopt;
      } else {
        _aspect = ImageAspect(data ? data->Root().string() : Resources::FindDataRoot().string(), path);
      }
      _aspectPath = path;
    }
    if (const std::optional<float> aspect = _aspect; aspect && *aspect > 0.0f) {
      const float cx = minX + w * 0.5f, cy = minY + h * 0.5f;
      // Shrinks the side that is too long and keeps the centre: a 200x100 rect with aspect 1
      // becomes 100x100, its left edge moved in by 50.
      if (w / h > *aspect) {
        w = h * *aspect;
      } else {
        h = w / *aspect;
      }
      minX = cx - w * 0.5f;
      minY = cy - h * 0.5f;
    }
  }

  if (path.empty()) {
    // A solid rect: axis-aligned, so rotation is dropped; a linear fill crops it.
    const float amount = Clamp01(FillAmount);
    if (FillMethod == bw::FillMethod::Horizontal) {
      // Filling from the end keeps the far edge in place: width 200 at 0.25 moves minX by 150 and
      // leaves 50.
      if (FillOrigin == bw::FillOrigin::End) minX += w * (1.0f - amount);
      w *= amount;
    } else if (FillMethod == bw::FillMethod::Vertical) {
      if (FillOrigin == bw::FillOrigin::End) minY += h * (1.0f - amount);
      h *= amount;
    }
    if (w <= 0.0f || h <= 0.0f) return;
    UiPose part = pose;
    part.MinX = minX;
    part.MinY = minY;
    part.W = w;
    part.H = h;
    renderer.FillRect(part.DeviceBounds(), tint);
    return;
  }

  ImageDraw& draw = _draw;  // reused: the path's buffer is not reallocated every frame
  draw.Image = path;
  draw.Dst = pose.UnrotatedDeviceRect(minX, minY, w, h);
  draw.Rotation = -pose.RotationDegrees();  // ours turns counter-clockwise, the renderer's clockwise on screen
  // The pose's local origin is the point it turns about, given here as a fraction of the fitted
  // rect from its top-left. A 100x50 rect starting at (-50, -25) gives (0.5, 0.5); one starting at
  // (0, 0) gives (0, 1), its bottom-left corner. Using the fitted sizes keeps that point fixed
  // after the aspect fit.
  draw.Pivot = {-minX / w, (minY + h) / h};
  draw.Tint = tint;
  draw.Fill = FillMethod;
  draw.Origin = FillOrigin;
  draw.FillAmount = Clamp01(FillAmount);
  draw.Ambient = Ambient;
  renderer.DrawImage(draw);
}

}  // namespace bw
