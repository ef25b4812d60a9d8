#pragma once
// The few long-lived managers that the game reaches through a static Instance. The first
// live one wins; the instance turns null by itself when its component is destroyed (with
// its scene, or when the engine ends), so a new scene's copy can take over.
//
//   class GameManager final : public Component, public Singleton<GameManager> {
//     void OnCreated() override { TryClaimInstance(*this); }
//   };
//   // a copy that must not stay: if (!TryClaimInstance(*this)) Object().Destroy();

#include "engine/Lifetime.h"

namespace bw {

template <class T>
class Singleton {
 public:
  static T* Instance() { return s_instance.Get(); }  // may be null

 protected:
  // Becomes the instance when none is live; true when `self` is (now) the instance.
  static bool TryClaimInstance(T& self) {
    if (T* live = s_instance.Get()) return live == &self;
    s_instance = &self;
    return true;
  }

 private:
  static inline Ref<T> s_instance;
};

}  // namespace bw
