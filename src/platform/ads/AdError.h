#pragma once
// Why an advert could not be loaded or shown, as the ad network reports it.

#include <string>

namespace bw {

struct AdError final {
  int Code = 0;
  std::string Description;

  // The scripted network's codes (a real network has its own).
  static constexpr int NoFill = 509;          // no advert to fill the request
  static constexpr int NotReady = 520;        // nothing loaded to show
  static constexpr int NotInitialised = 508;  // asked before Init
  static constexpr int AlreadyShowing = 521;  // a full-screen advert is already on screen
};

}  // namespace bw
