#pragma once
// The game's one way onto the network. Requests run on the client's own thread; a slow or
// dead server never costs a frame. Completions reach the frame thread through
// DeliverCompleted(), which the game calls once per frame.
//
//   http.Send({.Url = "https://example.org/config.json"}, [this](HttpResponse& r) {
//     if (r.Ok()) Use(r.Body); else Log::Warning("config: {}", r.Describe());
//   });

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"

namespace bw {

using HttpCallId = std::uint64_t;  // 0 is never a call

class IHttpClient {
 public:
  using Done = std::function<void(HttpResponse&)>;
  virtual ~IHttpClient() = default;

  // `done` runs once, on the frame thread, from DeliverCompleted(); a refused address
  // completes there too (never inside Send).
  virtual HttpCallId Send(HttpRequest request, Done done) = 0;
  // For other worker threads: `done` runs on the client's thread as soon as the answer is
  // in. It must be quick and must not call back into the client.
  virtual HttpCallId SendDirect(HttpRequest request, Done done) = 0;
  // Stops a call; its `done` never runs (a completion already running may still finish).
  virtual void Cancel(HttpCallId id) = 0;
  // Runs the completions of Send calls that have finished. Frame thread only.
  virtual void DeliverCompleted() = 0;
  // Send calls whose completion has not run yet (nor been cancelled): what the frame still
  // waits to hear of.
  virtual std::size_t InFlight() const = 0;
};

}  // namespace bw
