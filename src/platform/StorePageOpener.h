#pragma once
// The two store-page openers:
//   DesktopStorePageOpener - starts `xdg-open URL` (found on PATH) with an argument vector,
//                            never a shell, and does not wait for it (finished children are
//                            reaped on later calls and at the end);
//   LoggedStorePageOpener  - only logs "Would open store page URL" (headless runs, tests).
// Both refuse an address that is not a plain https:// URL (see IsSafeStoreUrl).

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IStorePageOpener.h"

namespace bw {

// An https:// address with a host, of printable ASCII without spaces or quotes: safe to hand
// to another program as one argument.
bool IsSafeStoreUrl(std::string_view url);

class DesktopStorePageOpener final : public IStorePageOpener {
 public:
  DesktopStorePageOpener() = default;
  ~DesktopStorePageOpener() override;
  DesktopStorePageOpener(const DesktopStorePageOpener&) = delete;
  DesktopStorePageOpener& operator=(const DesktopStorePageOpener&) = delete;

  bool OpenStorePage(const std::string& url) override;

 private:
  void ReapChildren();
  std::vector<pid_t> _children;  // started xdg-open processes not reaped yet
};

class LoggedStorePageOpener final : public IStorePageOpener {
 public:
  bool OpenStorePage(const std::string& url) override;
  const std::vector<std::string>& Opened() const { return _opened; }  // what it was asked to open

 private:
  std::vector<std::string> _opened;
};

}  // namespace bw
