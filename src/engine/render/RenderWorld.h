#pragma once
// The registry of world drawables (sprites, particles). The shell binds one into the
// project container; components register in OnEnable and unregister in OnDisable. Each frame
// DrawWorld draws them back to front: by sorting order, then by registration order.
// Plain C++: no SDL here, so bare engine tests can use it with any IRenderer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/IWorldDrawable.h"

namespace bw {

class Camera;
class IRenderer;

class RenderWorld final {
 public:
  // Not owned; it must stay alive until Unregister. Registering twice is a programmer error.
  void Register(IWorldDrawable* drawable);
  // Unknown or null drawables are ignored. Safe while DrawWorld runs (the drawable is skipped).
  void Unregister(IWorldDrawable* drawable);
  bool IsRegistered(const IWorldDrawable* drawable) const;
  std::size_t Count() const;

  void DrawWorld(IRenderer& renderer, const Camera& camera);

  // The player asked for less motion on screen: particle bursts keep a third of their
  // particles and shakes stay still. Random draws stay the same either way, so a game plays
  // out alike with the setting on or off.
  bool ReducedMotion = false;

 private:
  struct Entry {
    IWorldDrawable* Drawable = nullptr;  // null: unregistered while drawing, removed afterwards
    std::uint64_t Sequence = 0;          // registration order
    int Order = 0;                       // the sorting order read for this frame
  };
  std::vector<Entry> _entries;    // registration order
  std::vector<Entry> _drawOrder;  // this frame's order, reused between frames
  std::uint64_t _nextSequence = 0;
  bool _drawing = false;
};

}  // namespace bw
