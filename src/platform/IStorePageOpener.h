#pragma once
// Opens the game's page in the app store. The window build hands the address to the
// desktop's URL handler; headless runs and tests only log it (they never start programs).

#include <string>

namespace bw {

class IStorePageOpener {
 public:
  virtual ~IStorePageOpener() = default;
  // url is already checked by the caller (an https:// address); false when it was not opened.
  virtual bool OpenStorePage(const std::string& url) = 0;
};

}  // namespace bw
