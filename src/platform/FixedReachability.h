#pragma once
// A fixed answer to "is there an internet connection": tests, scripts and `--offline` runs.

#include <atomic>

#include "platform/IReachability.h"

namespace bw {

class FixedReachability final : public IReachability {
 public:
  explicit FixedReachability(bool online) : _online(online) {}
  bool HasInternet() const override { return _online.load(); }
  void SetOnline(bool online) { _online.store(online); }

 private:
  std::atomic<bool> _online;
};

}  // namespace bw
