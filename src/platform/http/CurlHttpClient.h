#pragma once
// IHttpClient on libcurl: one worker thread drives every transfer at once (curl's multi
// interface), so a server that hangs holds up only its own request. The thread starts with
// the first request (and opens libcurl then: CurlLibrary) and stops with the client;
// transfers still running then are dropped without their completions. Without libcurl every
// request fails with HttpError::Transfer.
//
// Every request: TLS peers and host names verified (the system's certificates, or CaFile);
// http and https only; the address rules of UrlPolicy checked for the first address and for
// every redirect, and never a redirect from https to http; the request's time-outs and body
// cap. Loopback addresses never go through a proxy.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/IHttpClient.h"

namespace bw {

struct CurlHttpClientOptions {
  std::string CaFile;     // empty: the system's certificate authorities; else only this bundle
  std::string UserAgent;  // empty: curl's
};

class CurlHttpClient final : public IHttpClient {
 public:
  explicit CurlHttpClient(CurlHttpClientOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpCallId Send(HttpRequest request, Done done) override;
  HttpCallId SendDirect(HttpRequest request, Done done) override;
  void Cancel(HttpCallId id) override;
  void DeliverCompleted() override;
  std::size_t InFlight() const override;

  struct Call;  // one request in flight (CurlHttpClient.cpp)

 private:
  HttpCallId Queue(HttpRequest request, Done done, bool direct);
  void Run();
  void Finish(std::unique_ptr<Call> call, HttpResponse response);

  CurlHttpClientOptions _options;
  void* _multi = nullptr;  // CURLM*, owned; made by the thread (curl opens there)
  mutable std::mutex _mutex;
  std::vector<std::unique_ptr<Call>> _incoming;  // queued by Send, taken by the thread
  std::set<HttpCallId> _cancelled;
  std::set<HttpCallId> _awaited;  // Send calls not yet delivered nor cancelled
  struct Completed {
    HttpCallId Id;
    Done Callback;
    HttpResponse Response;
  };
  std::vector<Completed> _completed;  // for DeliverCompleted
  HttpCallId _nextId = 1;
  bool _stop = false;
  std::condition_variable _wake;  // for the worker while it has no multi handle
  std::thread _thread;
};

}  // namespace bw
