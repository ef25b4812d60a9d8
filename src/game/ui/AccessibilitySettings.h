#pragma once
// The player's comfort settings, from the settings panel, kept in the player's store:
// - reduced motion: no board shake and fewer particles (a third of each burst: RenderWorld);
// - the colour-blind-safe palette: bricks in hues that every common colour-vision deficiency
//   tells apart, with their marks drawn larger in white (art/variants/colorblind), so the mark
//   alone also tells the kind. It takes effect at once, on every screen.
//
// Keys (plain store, int): "ReducedMotion" = 1 when on, "ColorBlindPalette" = 1 when on.

#include "engine/Container.h"
#include "engine/Observable.h"

namespace bw {

class IKeyValueStore;
class RenderWorld;
class Resources;

class AccessibilitySettings final {
 public:
  static constexpr const char* ReducedMotionKey = "ReducedMotion";
  static constexpr const char* ColorBlindPaletteKey = "ColorBlindPalette";
  static constexpr const char* ColorBlindArt = "colorblind";  // art/variants/colorblind

  using Dependencies = Deps<IKeyValueStore, Resources, RenderWorld>;
  // All three must outlive it.
  AccessibilitySettings(IKeyValueStore& store, Resources& resources, RenderWorld& world);

  Observable<bool> ReducedMotion;      // read it; change it through SetReducedMotion
  Observable<bool> ColorBlindPalette;  // read it; change it through SetColorBlindPalette

  void SetReducedMotion(bool on);
  void SetColorBlindPalette(bool on);

 private:
  IKeyValueStore& _store;
  Resources& _resources;
  RenderWorld& _world;
};

}  // namespace bw
