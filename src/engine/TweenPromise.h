#pragma once
// Waiting for a tween with a promise:
//
//   ToPromise(Tweens::Move(panel, {0, 0}, 0.3f)).Then([&] { panel.GetComponent<Menu>()->Focus(); });
//
// The promise resolves at the tween's completion or at its rewind, whichever comes first;
// later events change nothing. A tween killed before it completes leaves its promise pending
// for good (nothing after it runs). An empty handle gives a pending promise; one for a tween
// that already completed resolves at once.

#include "engine/Promise.h"
#include "engine/Tween.h"
#include "engine/TweenSequence.h"

namespace bw {

Promise<> ToPromise(const Tween& tween);
Promise<> ToPromise(const TweenSequence& sequence);

}  // namespace bw
