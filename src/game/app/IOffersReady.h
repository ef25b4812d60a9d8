#pragma once
// The special offer service's announcement that it has decided this run's offer: true once
// the chosen offer is ready to show, false when no offer will be shown. The loading screen
// finishes early on either value. Optional: a run without the service never announces, and
// the loading bar's slow fill moves the game on by itself.

#include "engine/Observable.h"

namespace bw {

class IOffersReady {
 public:
  virtual ~IOffersReady() = default;
  virtual Subject<bool>& BundleIsReadyObservable() = 0;
};

}  // namespace bw
