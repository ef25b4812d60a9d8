/*
 * Keeps two saved switches in step with the parts that act on them: the constructor loads and
 * applies both, and each setter saves, applies and then publishes the new value.
 */
#include "game/ui/AccessibilitySettings.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/RenderWorld.h"
#include "platform/IKeyValueStore.h"

namespace bw {

AccessibilitySettings::AccessibilitySettings(IKeyValueStore& store, Resources& resources, RenderWorld& world)
    : _store(store), _resources(resources), _world(world) {
  // Only a stored 1 means on; a missing key reads as 0, which is off.
  ReducedMotion.SetValue(_store.GetInt(ReducedMotionKey, 0) == 1);
  _world.ReducedMotion = ReducedMotion.Value();
  ColorBlindPalette.SetValue(_store.GetInt(ColorBlindPaletteKey, 0) == 1);
  _resources.SetArtVariant(ColorBlindPalette.Value() ? ColorBlindArt : "");
}

void AccessibilitySettings::SetReducedMotion(bool on) {
  // A failed save is only logged, so the choice still holds for this run.
  if (!_store.SetInt(ReducedMotionKey, on ? 1 : 0)) Log::Warning("Reduced motion could not be saved");
  _world.ReducedMotion = on;
  ReducedMotion.SetValue(on);
}

void AccessibilitySettings::SetColorBlindPalette(bool on) {
  if (!_store.SetInt(ColorBlindPaletteKey, on ? 1 : 0)) Log::Warning("The colour-blind palette could not be saved");
  _resources.SetArtVariant(on ? ColorBlindArt : "");
  // Published last, so observers find the new art variant already in place.
  ColorBlindPalette.SetValue(on);
}

}  // namespace bw
