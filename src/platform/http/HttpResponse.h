#pragma once
// What one HTTP request came back with: the status and body of the final answer, or why
// there is none.

#include <string>

namespace bw {

enum class HttpError {
  None,      // an answer arrived (look at Status)
  Refused,   // the address is not allowed: not https, and not http on this machine
  Connect,   // no connection (name not found, connection refused, network down)
  Timeout,   // the connect or whole-request time-out ran out
  TooLarge,  // the body passed the request's cap; the transfer was stopped there
  Tls,       // the server's certificate did not verify, or the TLS handshake failed
  Redirect,  // too many redirects, or one to an address that is not allowed
  Transfer,  // anything else that broke the transfer
};

const char* HttpErrorName(HttpError error);  // "none", "refused", "connect", ...

struct HttpResponse {
  HttpError Error = HttpError::None;
  long Status = 0;      // HTTP status of the final answer; 0 when there is none
  std::string Body;     // the body's bytes as received (at most the request's cap)
  std::string Message;  // one line on what went wrong; empty on success
  std::string Url;      // the address that answered (after redirects)

  bool Ok() const { return Error == HttpError::None && Status >= 200 && Status < 300; }
  // "HTTP 500", "timeout: ...": for one log line.
  std::string Describe() const;
};

}  // namespace bw
