/*
 * Passes each request through three stages: Queue puts a Call in _incoming, the worker's Run
 * drives it in curl's multi handle, and Finish hands over the response. Results of Send wait in
 * _completed until DeliverCompleted runs their callbacks on its caller's thread; those of
 * SendDirect are called back on the worker. Redirects are followed here, hop by hop, by giving the
 * same Call a new easy handle. _mutex guards the lists and id sets shared between threads, while
 * the running transfers belong to the worker alone; callbacks run with the mutex released.
 */
#include "platform/http/CurlHttpClient.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "platform/http/CurlLibrary.h"
#include "platform/http/UrlPolicy.h"

namespace bw {

namespace {
using Clock = std::chrono::steady_clock;

// Only where the library is known to be open: on the worker thread once it opened it, or
// with a multi handle made.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

// An abort by WriteBody arrives as a write error and would fall to Transfer here; for that reason
// Run tests OverCap before it asks this function.
HttpError ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return HttpError::Connect;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpError::TooLarge;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
      return HttpError::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpError::Refused;
    default:
      return HttpError::Transfer;
  }
}

HttpResponse Failed(HttpError error, std::string message, long status = 0) {
  HttpResponse r;
  r.Error = error;
  r.Status = status;
  r.Message = std::move(message);
  return r;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
}  // namespace

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None:
      return "none";
    case HttpError::Refused:
      return "refused";
    case HttpError::Connect:
      return "connect";
    case HttpError::Timeout:
      return "timeout";
    case HttpError::TooLarge:
      return "too large";
    case HttpError::Tls:
      return "tls";
    case HttpError::Redirect:
      return "redirect";
    case HttpError::Transfer:
      return "transfer";
  }
  return "?";
}

std::string HttpResponse::Describe() const {
  if (Error == HttpError::None) return fmt::format("HTTP {}", Status);
  return fmt::format("{}: {}", HttpErrorName(Error), Message);
}

// Held by unique_ptr from _incoming to Finish, so its address stays fixed: curl keeps raw pointers
// to the Call, its ErrorText and the request body. Deadline is set once, when queued, and covers
// all redirects.
struct CurlHttpClient::Call {
  HttpCallId Id = 0;
  HttpRequest Request;
  Done Callback;
  bool Direct = false;
  std::string Url;  // the address being asked now
  int Redirects = 0;
  Clock::time_point Deadline{};
  CURL* Easy = nullptr;
  curl_slist* Headers = nullptr;
  std::string Body;
  bool OverCap = false;
  char ErrorText[CURL_ERROR_SIZE] = {};

  ~Call() { Release(); }
  // Frees the handle before the header list it uses, and resets the pointers so that a second call
  // does nothing. A handle added to the multi must be removed from it first.
  void Release() {  // only a call that was prepared holds these, and then curl is open
    if (Easy) Curl().EasyCleanup(Easy);
    Easy = nullptr;
    if (Headers) Curl().SlistFreeAll(Headers);
    Headers = nullptr;
  }
};

namespace {

// The cap itself is allowed: with 65000 bytes held and a cap of 65536, a chunk of 536 fits and one
// of 537 stops the transfer. This covers bodies whose length the server did not announce.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* call = static_cast<CurlHttpClient::Call*>(user);
  const size_t bytes = size * count;
  if (call->Body.size() + bytes > call->Request.MaxBodyBytes) {
    call->OverCap = true;
    return 0;  // stops the transfer
  }
  call->Body.append(data, bytes);
  return bytes;
}

// Sets up the easy handle for the call's current address; false with *why when it cannot.
bool Prepare(CurlHttpClient::Call& call, const CurlHttpClientOptions& options, std::string* why) {
  call.Release();
  call.Body.clear();
  call.OverCap = false;
  call.ErrorText[0] = '\0';
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(call.Deadline - Clock::now());
  // Zero must be refused too, since curl reads a time-out of 0 as no limit. What is left depends
  // on earlier hops: of 10 seconds, 7 spent leave 3000 ms for this one.
  if (left.count() <= 0) {
    *why = "the request's time ran out";
    return false;
  }
  call.Easy = Curl().EasyInit();
  if (!call.Easy) {
    *why = "cannot make a transfer";
    return false;
  }
  CURL* e = call.Easy;
  const HttpRequest& r = call.Request;
  Curl().EasySetopt(e, CURLOPT_URL, call.Url.c_str());
  Curl().EasySetopt(e, CURLOPT_PRIVATE, &call);
  Curl().EasySetopt(e, CURLOPT_NOSIGNAL, 1L);
  Curl().EasySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().EasySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, each hop checked
  Curl().EasySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().EasySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.CaFile.empty()) Curl().EasySetopt(e, CURLOPT_CAINFO, options.CaFile.c_str());
  Curl().EasySetopt(e, CURLOPT_NOPROXY, "127.0.0.0/8,::1");
  if (!options.UserAgent.empty()) Curl().EasySetopt(e, CURLOPT_USERAGENT, options.UserAgent.c_str());
  Curl().EasySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(r.ConnectTimeout, left).count()));
  Curl().EasySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  Curl().EasySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.MaxBodyBytes));
  Curl().EasySetopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  Curl().EasySetopt(e, CURLOPT_WRITEDATA, &call);
  Curl().EasySetopt(e, CURLOPT_ERRORBUFFER, call.ErrorText);
  for (const auto& [name, value] : r.Headers)
    call.Headers = Curl().SlistAppend(call.Headers, fmt::format("{}: {}", name, value).c_str());
  if (r.Method == HttpMethod::Post) {
    Curl().EasySetopt(e, CURLOPT_POST, 1L);
    // curl does not copy this body, so Request must stay unchanged until the transfer ends. The
    // size is given separately, so zero bytes in the body do not cut it short.
    Curl().EasySetopt(e, CURLOPT_POSTFIELDS, r.Body.data());
    Curl().EasySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body.size()));
    call.Headers = Curl().SlistAppend(call.Headers, "Expect:");  // no 100-continue round trip
  }
  if (call.Headers) Curl().EasySetopt(e, CURLOPT_HTTPHEADER, call.Headers);
  return true;
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : _options(std::move(options)) {}

// Wakes the worker wherever it may wait, in MultiPoll or on _wake, and joins it before the multi
// handle is freed. Queued and running calls end without their callbacks, and so do completed ones
// not yet delivered.
CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
    if (_multi) Curl().MultiWakeup(static_cast<CURLM*>(_multi));
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  if (_multi) Curl().MultiCleanup(static_cast<CURLM*>(_multi));
}

HttpCallId CurlHttpClient::Send(HttpRequest request, Done done) {
  return Queue(std::move(request), std::move(done), false);
}

HttpCallId CurlHttpClient::SendDirect(HttpRequest request, Done done) {
  return Queue(std::move(request), std::move(done), true);
}

// The time limit starts here, so waiting in _incoming counts against it. Returns 0 once the client
// is stopping; real ids start at 1. Direct calls are left out of _awaited and so out of
// InFlight().
HttpCallId CurlHttpClient::Queue(HttpRequest request, Done done, bool direct) {
  auto call = std::make_unique<Call>();
  call->Url = request.Url;
  call->Request = std::move(request);
  call->Callback = std::move(done);
  call->Direct = direct;
  call->Deadline = Clock::now() + call->Request.TotalTimeout;
  std::lock_guard lock(_mutex);
  if (_stop) return 0;
  call->Id = _nextId++;
  const HttpCallId id = call->Id;
  if (!direct) _awaited.insert(id);
  _incoming.push_back(std::move(call));
  // A new thread needs no wake-up: it looks at _incoming before its first wait. While it is still
  // opening curl, or failed to, _multi is null and _wake is used instead.
  if (!_thread.joinable()) {
    _thread = std::thread([this] { Run(); });  // opens curl there, away from the frames
  } else if (_multi) {
    Curl().MultiWakeup(static_cast<CURLM*>(_multi));
  } else {
    _wake.notify_one();
  }
  return id;
}

// Records the id; the worker then drops a running transfer, Finish a direct callback, and
// DeliverCompleted a result already waiting. A direct callback past its check in Finish can still
// run after this returns, so it must not rely on state the caller frees.
void CurlHttpClient::Cancel(HttpCallId id) {
  std::lock_guard lock(_mutex);
  _cancelled.insert(id);
  _awaited.erase(id);
  if (_multi) Curl().MultiWakeup(static_cast<CURLM*>(_multi));
}

void CurlHttpClient::DeliverCompleted() {
  std::vector<Completed> ready;
  {
    std::lock_guard lock(_mutex);
    if (_completed.empty()) return;
    ready.swap(_completed);
    for (const Completed& c : ready) _awaited.erase(c.Id);
    for (auto it = ready.begin(); it != ready.end();) {
      if (_cancelled.erase(it->Id))
        it = ready.erase(it);
      else
        ++it;
    }
  }
  for (Completed& c : ready)
    if (c.Callback) c.Callback(c.Response);
}

std::size_t CurlHttpClient::InFlight() const {
  std::lock_guard lock(_mutex);
  return _awaited.size();
}

// Runs on the worker and locks _mutex itself, so it must be called with the mutex free. The
// address reported is the last one asked, after any redirects. OnWorker runs ahead of the cancel
// check.
void CurlHttpClient::Finish(std::unique_ptr<Call> call, HttpResponse response) {
  call->Release();
  response.Url = call->Url;
  if (call->Request.OnWorker) call->Request.OnWorker(response);
  if (call->Direct) {
    {
      std::lock_guard lock(_mutex);
      if (_cancelled.erase(call->Id)) return;
    }
    if (call->Callback) call->Callback(response);
    return;
  }
  std::lock_guard lock(_mutex);
  _completed.push_back(Completed{call->Id, std::move(call->Callback), std::move(response)});
}

void CurlHttpClient::Run() {
  const CurlLibrary* curl = CurlLibrary::Get();
  CURLM* made = curl ? curl->MultiInit() : nullptr;
  if (!made) {
    // No curl: every request fails, on this thread like an answer would come.
    std::unique_lock lock(_mutex);
    while (!_stop) {
      std::vector<std::unique_ptr<Call>> incoming;
      incoming.swap(_incoming);
      lock.unlock();
      for (auto& call : incoming)
        Finish(std::move(call), Failed(HttpError::Transfer, "the network library (libcurl) cannot be opened"));
      lock.lock();
      _wake.wait(lock, [this] { return _stop || !_incoming.empty(); });
    }
    return;
  }
  {
    // Written under the lock because Queue and Cancel test it from other threads. curl allows
    // MultiWakeup from there; the transfers themselves are driven on this thread.
    std::lock_guard lock(_mutex);
    _multi = made;
  }
  CURLM* multi = made;
  std::map<HttpCallId, std::unique_ptr<Call>> running;

  auto start = [&](std::unique_ptr<Call> call) {
    std::string why;
    if (auto refused = UrlPolicy::Check(call->Url)) {
      Finish(std::move(call), Failed(HttpError::Refused, *refused));
      return;
    }
    if (!Prepare(*call, _options, &why)) {
      Finish(std::move(call), Failed(HttpError::Timeout, why));
      return;
    }
    Curl().MultiAddHandle(multi, call->Easy);
    const HttpCallId id = call->Id;
    running[id] = std::move(call);
  };

  // The transfer of `call` has ended with `code`: its answer, or the next hop of a redirect.
  auto ended = [&](std::unique_ptr<Call> call, CURLcode code) {
    HttpResponse response;
    Curl().EasyGetinfo(call->Easy, CURLINFO_RESPONSE_CODE, &response.Status);
    if (code != CURLE_OK) {
      response.Error = call->OverCap ? HttpError::TooLarge : ErrorOf(code);
      response.Message = call->OverCap        ? fmt::format("the body passed {} bytes", call->Request.MaxBodyBytes)
                         : call->ErrorText[0] ? std::string(call->ErrorText)
                                              : std::string(Curl().EasyStrerror(code));
      if (code == CURLE_FILESIZE_EXCEEDED)
        response.Message = fmt::format("the body is larger than {} bytes", call->Request.MaxBodyBytes);
      Finish(std::move(call), std::move(response));
      return;
    }
    char* location = nullptr;
    Curl().EasyGetinfo(call->Easy, CURLINFO_REDIRECT_URL, &location);
    // A redirect answer to a POST is not followed but returned as it is, with its 3xx status. curl
    // has already resolved a relative Location to a full address.
    if (call->Request.Method == HttpMethod::Get && IsRedirect(response.Status) && location) {
      // Copied because the text belongs to the easy handle, which Prepare frees.
      const std::string next = location;
      std::string refused;
      // With MaxRedirects at 3, Redirects is 0, 1 and 2 for the hops allowed, and a fourth is
      // refused.
      if (call->Redirects >= call->Request.MaxRedirects)
        refused = fmt::format("more than {} redirects", call->Request.MaxRedirects);
      else if (UrlPolicy::IsHttps(call->Url) && !UrlPolicy::IsHttps(next))
        refused = "a redirect from https:// to another scheme";
      else if (auto why = UrlPolicy::Check(next))
        refused = "a redirect to a refused address: " + *why;
      if (!refused.empty()) {
        Finish(std::move(call), Failed(HttpError::Redirect, refused, response.Status));
        return;
      }
      ++call->Redirects;
      call->Url = next;
      std::string why;
      if (!Prepare(*call, _options, &why)) {
        Finish(std::move(call), Failed(HttpError::Timeout, why));
        return;
      }
      Curl().MultiAddHandle(multi, call->Easy);
      const HttpCallId id = call->Id;
      running[id] = std::move(call);
      return;
    }
    response.Body = std::move(call->Body);
    Finish(std::move(call), std::move(response));
  };

  for (;;) {
    std::vector<std::unique_ptr<Call>> incoming;
    std::set<HttpCallId> cancelled;
    {
      std::lock_guard lock(_mutex);
      if (_stop) break;
      incoming.swap(_incoming);
      // An id not yet in running stays in _cancelled: a call taken in this same pass is started
      // below and can be dropped on a later one.
      for (HttpCallId id : _cancelled)
        if (running.count(id)) cancelled.insert(id);
      for (HttpCallId id : cancelled) _cancelled.erase(id);
    }
    for (HttpCallId id : cancelled) {
      Curl().MultiRemoveHandle(multi, running[id]->Easy);
      running.erase(id);
    }
    for (auto& call : incoming) start(std::move(call));

    int still = 0;
    Curl().MultiPerform(multi, &still);
    int left = 0;
    while (CURLMsg* msg = Curl().MultiInfoRead(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Call* raw = nullptr;
      Curl().EasyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      // Read before MultiRemoveHandle, after which msg is no longer valid.
      const CURLcode code = msg->data.result;
      Curl().MultiRemoveHandle(multi, msg->easy_handle);
      auto it = running.find(raw->Id);
      // Taken out of running first, since ended may put the call back under the same id for the
      // next hop.
      std::unique_ptr<Call> call = std::move(it->second);
      running.erase(it);
      ended(std::move(call), code);
    }
    Curl().MultiPoll(multi, nullptr, 0, 1000, nullptr);
  }
  // Each handle leaves the multi before clear() destroys its Call and frees it; the destructor
  // cleans up the multi after the join.
  for (auto& [id, call] : running) Curl().MultiRemoveHandle(multi, call->Easy);
  running.clear();
}

}  // namespace bw
