#pragma once
// The last resort for a damaged player store: its rows read straight from the bytes of the
// SQLite file (and of its write-ahead log, whose committed frames are newer copies of pages),
// without SQLite, so that rows on a page whose header is broken are still found.
//
// Every page is read as a leaf of the store's table. A page whose header and cell pointers make
// sense is read through them; any other page is searched byte by byte for cells that decode as
// one of our rows: a record of three values, a key text, a type text of "int", "text" or "float",
// and a value of that type (a NULL float is a NaN). Overflow chains are followed. SQLite zeroes
// what it frees here (secure delete), so old copies of a row are rare; when a key is found twice,
// the copy on a page with a sound header wins, then the first found.
//
// Untrusted input: any bytes give a result (possibly empty) in time linear in their size.

#include <string_view>
#include <vector>

#include "platform/KeyValueEntry.h"

namespace bw {

// `database` is the file's bytes, `wal` its log's (empty when there is none).
std::vector<KeyValueEntry> RecoverStoreRows(std::string_view database, std::string_view wal);

}  // namespace bw
