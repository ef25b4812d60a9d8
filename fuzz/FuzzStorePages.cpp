// A damaged player store read straight from its bytes: the file, then "\n--\n", then its log.

#include "FuzzTarget.h"
#include "platform/StorePageRecovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view parts[2];
  bw::fuzz::Split(bw::fuzz::Text(data, size), parts);
  (void)bw::RecoverStoreRows(parts[0], parts[1]);
  return 0;
}
