#pragma once
// Which addresses the game may talk to: https:// anywhere, and http:// only on this machine
// (127.0.0.0/8 or [::1]), which tests and local development use.

#include <optional>
#include <string>
#include <string_view>

namespace bw::UrlPolicy {

// Why the address is refused, or nullopt when it is allowed.
std::optional<std::string> Check(std::string_view url);
bool IsHttps(std::string_view url);
bool IsLoopbackHost(std::string_view host);  // "127.0.0.1", "127.8.9.10", "[::1]", "::1"

}  // namespace bw::UrlPolicy
