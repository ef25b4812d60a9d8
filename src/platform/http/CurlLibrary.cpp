/*
 * Fills a table of libcurl entry points at run time and shares that one table with its callers.
 * Get runs Open on the first call and keeps the outcome, failure included: a null result stays
 * null until the process ends. Callers reach libcurl through the table's pointers, so they must
 * test Get's result first.
 */
#include "platform/http/CurlLibrary.h"

#include <memory>

#include "engine/LibraryFunctions.h"

namespace bw {
namespace {

// A partly filled table is not handed out: one missing name gives null, so callers need not test
// single pointers.
std::unique_ptr<CurlLibrary> Open() {
  LibraryFunctions find(LibraryFunctions::System, {"libcurl.so.4", "libcurl.so"}, "Network: libcurl", "requests fail",
                        LogLevel::Warning);
  if (!find.Opened()) return nullptr;
  auto lib = std::make_unique<CurlLibrary>();
  find(lib->GlobalInit, "curl_global_init");
  find(lib->EasyInit, "curl_easy_init");
  find(lib->EasySetopt, "curl_easy_setopt");
  find(lib->EasyGetinfo, "curl_easy_getinfo");
  find(lib->EasyCleanup, "curl_easy_cleanup");
  find(lib->EasyStrerror, "curl_easy_strerror");
  find(lib->SlistAppend, "curl_slist_append");
  find(lib->SlistFreeAll, "curl_slist_free_all");
  find(lib->MultiInit, "curl_multi_init");
  find(lib->MultiCleanup, "curl_multi_cleanup");
  find(lib->MultiAddHandle, "curl_multi_add_handle");
  find(lib->MultiRemoveHandle, "curl_multi_remove_handle");
  find(lib->MultiPerform, "curl_multi_perform");
  find(lib->MultiInfoRead, "curl_multi_info_read");
  find(lib->MultiPoll, "curl_multi_poll");
  find(lib->MultiWakeup, "curl_multi_wakeup");
  find(lib->Url, "curl_url");
  find(lib->UrlCleanup, "curl_url_cleanup");
  find(lib->UrlSet, "curl_url_set");
  find(lib->UrlGet, "curl_url_get");
  find(lib->Free, "curl_free");
  if (!find.Complete()) return nullptr;  // the handle stays open: unloading a library in use is never safe
  // Must come before other libcurl calls. Inside the static's initialisation, it finishes before
  // another thread can get the table.
  lib->GlobalInit(CURL_GLOBAL_DEFAULT);
  return lib;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  static const std::unique_ptr<CurlLibrary> library = Open();  // opened once, thread-safe
  return library.get();
}

}  // namespace bw
