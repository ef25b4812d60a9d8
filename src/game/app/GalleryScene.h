#pragma once
// The widget gallery: every kind of UI widget on one finished-looking screen (buttons, a
// disabled one, a toggle, a slider, a radial fill, a scrolling list of 30 rows and a modal
// popup), for eyeballing the art and for headless UI scripts. Widget names are stable:
// GalleryTitle, GalleryPlay, GalleryShop, GalleryPopupOpen, GalleryLocked, GalleryToggle,
// GallerySlider, GalleryStar, GalleryScore, GalleryList, Row1..Row30, GalleryPopup,
// GalleryPopupDim, GalleryPopupClose.

namespace bw {

class Engine;
class Scene;

void BuildGalleryScene(Engine& engine, Scene& scene);

}  // namespace bw
