#pragma once
// An image filling its UiRect: an SVG or PNG under data/, or a picture made at run time (by its
// PictureShelf name), tinted by Color and Alpha, optionally only partly shown (FillMethod /
// FillOrigin / FillAmount: horizontal, vertical, radial). With no Image it draws a solid rect
// of its colour (dim overlays, plain bars).
//
//   auto& dim = popup.AddComponent<UiImage>();
//   dim.Color = {0, 0, 0, 0.6f};   // a full-screen blocker: it also swallows pointer events

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/IUiGraphic.h"

namespace bw {

class UiImage final : public Component, public IUiGraphic {
 public:
  std::string Image;            // path under data/, "" = a solid rect of Color
  bw::Color Color{1, 1, 1, 1};  // multiplies the image's colours
  float Alpha = 1.0f;           // 0..1, times Color's alpha
  bw::FillMethod FillMethod = bw::FillMethod::None;
  bw::FillOrigin FillOrigin = bw::FillOrigin::Start;
  float FillAmount = 1.0f;      // 0..1 of the image shown
  bool PreserveAspect = false;  // fit the image's own aspect inside the rect, centred
  bool RaycastTarget = true;    // pointer events stop here (set false for decoration)
  // A slow decorative loop moves it (a reward's glow breathing): a window may show frames in
  // which only such images changed at a lower rate (ImageDraw::Ambient).
  bool Ambient = false;

  // Set by the button or toggle that shows its state with this image; leave them alone.
  bw::Color StateTint{1, 1, 1, 1};  // multiplies Color
  std::string StateImage;           // replaces Image while not empty

  const std::string& ShownImage() const { return StateImage.empty() ? Image : StateImage; }
  bw::Color FinalColor(float groupAlpha = 1.0f) const;  // what the renderer is given as tint

  void DrawUi(IRenderer& renderer, const UiPose& pose, float groupAlpha) override;
  bool IsRaycastTarget() const override { return RaycastTarget; }
  bool IsVisibleGraphic() const override;

  // Width / height of an image file under data/ (from an SVG's viewBox or size, or a PNG's
  // header); nullopt when it cannot be read. Cached per data root and path.
  static std::optional<float> ImageAspect(const std::string& dataRoot, const std::string& path);

 private:
  // Drawn every frame: the last image's aspect and the draw call are kept, so a frame does no
  // lookups by path and copies no path.
  std::string _aspectPath;
  std::optional<float> _aspect;
  ImageDraw _draw;
};

}  // namespace bw
