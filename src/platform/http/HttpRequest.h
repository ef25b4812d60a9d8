#pragma once
// One HTTP request for IHttpClient. The defaults are the game's rules for every request:
// connect within 5 s, the whole exchange (redirects included) within 10 s, at most 3
// redirects (followed for GET only), and a body cap of 1 MiB.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpResponse.h"

namespace bw {

enum class HttpMethod { Get, Post };

struct HttpRequest {
  static constexpr std::size_t DefaultMaxBodyBytes = std::size_t{1} << 20;

  HttpMethod Method = HttpMethod::Get;
  std::string Url;  // https://..., or http:// on a loopback address (127.0.0.0/8, [::1])
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;  // sent with Post
  std::size_t MaxBodyBytes = DefaultMaxBodyBytes;
  std::chrono::milliseconds ConnectTimeout{5000};
  std::chrono::milliseconds TotalTimeout{10000};
  int MaxRedirects = 3;
  // Runs on the client's thread once the answer is in, before the completion is handed on:
  // parse, check or write files here (never touch game state). May change the response.
  std::function<void(HttpResponse&)> OnWorker;
};

}  // namespace bw
