#pragma once
// Holds a test server's handler until the test opens it (or 10 s pass), to play a server that
// hangs. Declare it after the server: it opens when it goes, before the server stops.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bw::httptest {

class Gate final {
 public:
  ~Gate() { Open(); }
  void Open() {
    std::lock_guard lock(_mutex);
    _open = true;
    _changed.notify_all();
  }
  void Wait() {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::seconds(10), [this] { return _open; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _open = false;
};

}  // namespace bw::httptest
