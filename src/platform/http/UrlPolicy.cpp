/*
 * Judges an address by letting libcurl take it apart and then comparing its scheme and host. Check
 * and IsHttps both go through Split, so they cannot read the same address differently. When Split
 * yields nothing, because libcurl is absent or the text does not parse, Check refuses and IsHttps
 * is false.
 */
#include "platform/http/UrlPolicy.h"

#include <arpa/inet.h>

#include <memory>

#include <fmt/format.h>

#include "platform/http/CurlLibrary.h"

namespace bw::UrlPolicy {
namespace {

struct UrlParts {
  std::string Scheme;
  std::string Host;
};

std::optional<UrlParts> Split(std::string_view url) {
  const CurlLibrary* curl = CurlLibrary::Get();
  if (!curl) return std::nullopt;  // nothing can be sent anyway
  // The handle is released on each return below; the strings from UrlGet are separate allocations
  // that need Free.
  std::unique_ptr<CURLU, decltype(curl->UrlCleanup)> handle(curl->Url(), curl->UrlCleanup);
  if (!handle) return std::nullopt;
  const std::string text(url);
  // With no flags set libcurl guesses no scheme: "example.org/a" fails here.
  if (curl->UrlSet(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  UrlParts parts;
  char* part = nullptr;
  if (curl->UrlGet(handle.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return std::nullopt;
  parts.Scheme = part;
  curl->Free(part);
  part = nullptr;
  if (curl->UrlGet(handle.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return std::nullopt;
  parts.Host = part;
  curl->Free(part);
  return parts;
}

}  // namespace

// Only literal addresses count and no name is looked up, so "localhost" is not loopback here.
bool IsLoopbackHost(std::string_view host) {
  std::string h(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  in6_addr v6{};
  if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  in_addr v4{};
  if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

std::optional<std::string> Check(std::string_view url) {
  const auto parts = Split(url);
  if (!parts || parts->Host.empty()) return fmt::format("'{}' is not an address", url);
  if (parts->Scheme == "https") return std::nullopt;
  if (parts->Scheme == "http") {
    if (IsLoopbackHost(parts->Host)) return std::nullopt;
    return fmt::format("http:// is allowed only on this machine (127.0.0.0/8, [::1]); use https:// for {}",
                       parts->Host);
  }
  return fmt::format("only https:// addresses are allowed (got {}://)", parts->Scheme);
}

bool IsHttps(std::string_view url) {
  const auto parts = Split(url);
  return parts && parts->Scheme == "https";
}

}  // namespace bw::UrlPolicy
