#include "platform/StorePageOpener.h"

#include "engine/Log.h"

namespace bw {

bool IsSafeStoreUrl(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size() || url.size() > 2048 || url.substr(0, scheme.size()) != scheme) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>') return false;
  }
  const std::string_view rest = url.substr(scheme.size());
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return !host.empty() && host.front() != '.' && host.front() != '-' && host.find('@') == std::string_view::npos;
}

bool DesktopStorePageOpener::OpenStorePage(const std::string& url) {
  if (!IsSafeStoreUrl(url)) {
    Log::Warning("Store page address refused: not a plain https:// URL");
    return false;
  }
  const std::string exe = FindProgramOnPath("xdg-open");
  if (exe.empty()) {
    Log::Warning("No xdg-open on PATH; the store page {} was not opened", url);
    return false;
  }
  if (!_launcher.Start(exe, {url})) {
    Log::Warning("Could not start xdg-open for the store page");
    return false;
  }
  Log::Info("Opening the store page {}", url);
  return true;
}

bool LoggedStorePageOpener::OpenStorePage(const std::string& url) {
  if (!IsSafeStoreUrl(url)) {
    Log::Warning("Store page address refused: not a plain https:// URL");
    return false;
  }
  Log::Info("Would open store page {}", url);
  _opened.push_back(url);
  return true;
}

}  // namespace bw
