#pragma once
// Whether the device has a way onto the internet right now, as the loading screen asks it.
// An answer is immediate: it comes from the last check, never from a wait on the network.

namespace bw {

class IReachability {
 public:
  virtual ~IReachability() = default;
  virtual bool HasInternet() const = 0;
};

}  // namespace bw
