/*
 * Rebuilds key-value rows from the raw bytes of an SQLite database and its write-ahead log,
 * without using SQLite. Pages first cuts the file into numbered pages and lays the log's committed
 * pages over them. Reader then visits the pages in number order, decoding cells through the page's
 * pointer array where that makes sense and by a byte-by-byte search where it does not. Each
 * candidate must pass the header check before its values are read, and one row per key is kept.
 * The pages are views into the two inputs, so both must outlive the work.
 */
#include "platform/StorePageRecovery.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace bw {
namespace {

constexpr std::size_t MinPageSize = 512;
constexpr std::size_t MaxPageSize = 65536;
constexpr std::size_t DefaultPageSize = 4096;
constexpr std::size_t MaxKeyBytes = 4096;
constexpr std::uint8_t TableLeaf = 0x0d;

// The casts to unsigned come before the shifts because a byte promotes to signed int, where a top
// byte of 0x80 or more would reach the sign bit.
std::uint32_t Big16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t Big32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint32_t Little32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

bool ValidPageSize(std::size_t size) { return size >= MinPageSize && size <= MaxPageSize && std::has_single_bit(size); }

// SQLite's variable-length integer: 1 to 9 bytes. nullopt when it runs past `end`.
std::optional<std::uint64_t> Varint(const unsigned char*& p, const unsigned char* end) {
  std::uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return std::nullopt;
    const unsigned char byte = *p++;
    // The ninth byte gives all eight bits, which makes 8 * 7 + 8 = 64. Earlier bytes give seven
    // each: 0x81 0x00 is (1 << 7) | 0 = 128. The caller's pointer is left just after the number.
    if (i == 8) return (value << 8) | byte;
    value = (value << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) return value;
  }
  return value;
}

// The pages: the file's, then the log's committed frames over them, newest last.
class Pages final {
 public:
  Pages(std::string_view database, std::string_view wal) {
    _size = DefaultPageSize;
    const auto* db = reinterpret_cast<const unsigned char*>(database.data());
    if (database.size() >= 100 && std::memcmp(db, "SQLite format 3", 16) == 0) {
      const std::uint32_t raw = Big16(db + 16);
      // The header field has 16 bits and cannot hold 65536, so SQLite writes 1 for that size.
      const std::size_t size = raw == 1 ? 65536 : raw;
      if (ValidPageSize(size)) _size = size;
      _reserved = db[20];
    } else if (wal.size() >= 32) {
      // With the file's own header unreadable, the log's header supplies the page size. If neither
      // gives a valid one, the default stands.
      const std::size_t size = Big32(reinterpret_cast<const unsigned char*>(wal.data()) + 8);
      if (ValidPageSize(size)) _size = size;
    }
    if (_reserved >= _size - 480) _reserved = 0;  // a usable size below 480 is not SQLite's
    for (std::size_t at = 0, number = 1; at < database.size(); at += _size, ++number)
      _pages[number] = database.substr(at, std::min(_size, database.size() - at));
    ApplyLog(wal);
  }

  std::size_t Usable() const { return _size - _reserved; }
  const std::map<std::size_t, std::string_view>& All() const { return _pages; }
  // A missing page comes back empty, which callers reject by the same size test that catches a
  // truncated one.
  std::string_view Page(std::size_t number) const {
    auto it = _pages.find(number);
    return it == _pages.end() ? std::string_view() : it->second;
  }

 private:
  // Frames whose salts match the log's header and whose checksums chain up, as far as the last
  // commit among them; later frames belong to a write that never finished.
  void ApplyLog(std::string_view wal) {
    if (wal.size() < 32) return;
    const auto* w = reinterpret_cast<const unsigned char*>(wal.data());
    const std::uint32_t magic = Big32(w);
    if ((magic & 0xfffffffe) != 0x377f0682) return;
    const bool bigEndian = magic & 1;
    // Frames are spaced by the page size, so a log that disagrees with it cannot be walked.
    if (Big32(w + 8) != _size) return;
    auto word = [bigEndian](const unsigned char* p) { return bigEndian ? Big32(p) : Little32(p); };
    std::uint32_t s0 = 0, s1 = 0;
    // The two sums run on from the log header through each frame and are never reset. A damaged
    // frame therefore ends the walk, since no later checksum could be verified either.
    auto sum = [&](const unsigned char* p, std::size_t n) {
      for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s0 += word(p + i) + s1;
        s1 += word(p + i + 4) + s0;
      }
    };
    sum(w, 24);
    if (s0 != Big32(w + 24) || s1 != Big32(w + 28)) return;
    const std::uint32_t salt1 = Big32(w + 16), salt2 = Big32(w + 20);

    std::map<std::size_t, std::string_view> pending;
    const std::size_t frame = 24 + _size;
    for (std::size_t at = 32; at + frame <= wal.size(); at += frame) {
      const unsigned char* h = w + at;
      // Frames left over from before the log was restarted carry older salts, so the first
      // mismatch marks the end of the current log.
      if (Big32(h + 8) != salt1 || Big32(h + 12) != salt2) break;
      // Only the page number and commit field are summed, then the page itself; the salts and the
      // stored checksum in between are left out.
      sum(h, 8);
      sum(h + 24, _size);
      if (s0 != Big32(h + 16) || s1 != Big32(h + 20)) break;
      const std::uint32_t number = Big32(h);
      if (number == 0) break;
      // Pages wait here until a commit frame arrives. If page 3 is logged twice before it, the
      // later copy wins; whatever is still pending when the loop ends is dropped.
      pending[number] = wal.substr(at + 24, _size);
      if (Big32(h + 4) != 0) {  // a commit: the pages so far are part of the database
        for (const auto& [n, page] : pending) _pages[n] = page;
        pending.clear();
      }
    }
  }

  std::size_t _size = DefaultPageSize;
  std::size_t _reserved = 0;
  std::map<std::size_t, std::string_view> _pages;
};

class Reader final {
 public:
  // The budget grows with the file: ten pages allow 2 * 10 + 16 = 36 overflow reads for the whole
  // recovery. Only a reference to the pages is held, so they must outlive the reader.
  explicit Reader(const Pages& pages)
      : _pages(pages), _usable(pages.Usable()), _overflowBudget(2 * pages.All().size() + 16) {}

  void ReadPage(std::size_t number, std::string_view page) {
    if (page.size() < _usable) return;
    const auto* p = reinterpret_cast<const unsigned char*>(page.data());
    // Page 1 starts with the 100-byte file header, and its b-tree header follows that.
    const std::size_t header = number == 1 ? 100 : 0;
    if (ReadThroughPointers(p, header)) return;
    // The header is broken: look for our cells anywhere on the page.
    for (std::size_t at = header; at + 4 <= _usable;) {
      // A decoded cell is skipped whole, so the bytes inside it are not tried as further rows;
      // otherwise the search advances by one byte.
      const std::size_t used = Cell(p, at, false);
      at += used ? used : 1;
    }
  }

  // Rows come out in key order because the map is sorted. They are moved out, so this is meant to
  // be called once, after the last page.
  std::vector<KeyValueEntry> Rows() {
    std::vector<KeyValueEntry> rows;
    for (auto& [key, found] : _found) rows.push_back(std::move(found.Row));
    return rows;
  }

 private:
  struct Found {
    KeyValueEntry Row;
    bool Sound = false;  // from a page whose header made sense
  };

  bool ReadThroughPointers(const unsigned char* p, std::size_t header) {
    // Other kinds of page return false here too, and so get the byte search.
    if (header + 8 > _usable || p[header] != TableLeaf) return false;
    const std::size_t cells = Big16(p + header + 3);
    const std::size_t content = Big16(p + header + 5) == 0 ? 65536 : Big16(p + header + 5);
    const std::size_t pointers = header + 8;
    if (pointers + 2 * cells > content || content > _usable) return false;
    // All pointers are checked before any cell is read. One bad pointer sends the page to the
    // search without having stored rows marked as sound. Offsets count from the start of the page,
    // even on page 1.
    for (std::size_t i = 0; i < cells; ++i) {
      const std::size_t at = Big16(p + pointers + 2 * i);
      if (at < content || at >= _usable) return false;
    }
    for (std::size_t i = 0; i < cells; ++i) Cell(p, Big16(p + pointers + 2 * i), true);
    return true;
  }

  // Decodes a table-leaf cell at `at` into one of our rows; the bytes it takes on the page, or 0.
  std::size_t Cell(const unsigned char* page, std::size_t at, bool sound) {
    const unsigned char* p = page + at;
    const unsigned char* end = page + _usable;
    const auto payload = Varint(p, end);
    if (!payload || *payload < 4 || !Varint(p, end)) return 0;  // the size, then the row id
    // How much of the payload is on this page (SQLite's rule for table leaves).
    const std::size_t u = _usable;
    // With 4096 usable bytes, maxLocal is 4061 and minLocal is 489. A payload of 5000 gives k =
    // 489 + 4511 % 4092 = 908, so 908 bytes stay here and the other 4092 fill one overflow page
    // exactly. A payload of 4062 gives k = 4062, which is above maxLocal, so only 489 stay.
    const std::size_t maxLocal = u - 35;
    std::size_t local = *payload;
    bool overflow = false;
    if (*payload > maxLocal) {
      const std::size_t minLocal = (u - 12) * 32 / 255 - 23;
      const std::size_t k = minLocal + (*payload - minLocal) % (u - 4);
      local = k <= maxLocal ? k : minLocal;
      overflow = true;
    }
    // A spilled cell has four more bytes after its local part, holding the number of the first
    // overflow page.
    if (static_cast<std::size_t>(end - p) < local + (overflow ? 4 : 0)) return 0;
    // The record's header is checked where it lies before anything is copied: most offsets of a
    // page searched byte by byte fail here at once.
    Header header;
    if (!ReadHeader(p, local, *payload, header)) return 0;
    const std::size_t used = static_cast<std::size_t>(p - (page + at)) + local + (overflow ? 4 : 0);
    if (!overflow) return Record(p, header, sound) ? used : 0;
    // The copy starts at the same byte as the record did, so the header already read still gives
    // the right offsets once the chain is appended.
    std::string bytes(reinterpret_cast<const char*>(p), local);
    if (!FollowOverflow(Big32(p + local), *payload, bytes)) return 0;
    return Record(reinterpret_cast<const unsigned char*>(bytes.data()), header, sound) ? used : 0;
  }

  bool FollowOverflow(std::uint32_t next, std::uint64_t payload, std::string& bytes) {
    std::set<std::uint32_t> seen;
    while (bytes.size() < payload) {
      // A shared budget keeps the search linear however many cells point into chains.
      if (next == 0 || _overflowBudget == 0 || !seen.insert(next).second) return false;
      --_overflowBudget;
      const std::string_view page = _pages.Page(next);
      if (page.size() < _usable) return false;
      const auto* p = reinterpret_cast<const unsigned char*>(page.data());
      // The first four bytes of an overflow page name the next one, leaving usable - 4 for data;
      // the last page may be only partly used.
      const std::size_t take = std::min<std::uint64_t>(_usable - 4, payload - bytes.size());
      bytes.append(page.data() + 4, take);
      next = Big32(p);
    }
    return true;
  }

  struct Header {
    std::uint64_t Size = 0;  // of the record's header, in bytes
    // In stored order: key, type name, value.
    std::uint64_t Types[3] = {};
  };

  // Maps a serial type to its byte count. Types 8 and 9 are the constants 0 and 1 and take no
  // bytes, 10 and 11 are refused, and from 12 up the length is encoded: 19 is text of (19 - 12) /
  // 2 = 3 bytes, such as "int".
  static std::optional<std::uint64_t> BodySize(std::uint64_t type) {
    static constexpr std::uint64_t Fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) return Fixed[type];
    if (type < 12) return std::nullopt;
    return (type - 12) / 2;
  }
  static bool IsText(std::uint64_t type) { return type >= 13 && type % 2 == 1; }

  // A header of three values, a key text and a type text first, whose sizes add up to the payload.
  static bool ReadHeader(const unsigned char* data, std::size_t local, std::uint64_t payload, Header& header) {
    const unsigned char* p = data;
    const auto headerSize = Varint(p, data + local);
    // Four is the least possible: one byte for the size and one for each of three types. The
    // header must also lie wholly in the local part, since overflow pages have not been read yet.
    if (!headerSize || *headerSize < 4 || *headerSize > local) return false;
    const unsigned char* headerEnd = data + *headerSize;
    for (auto& type : header.Types) {
      const auto t = Varint(p, headerEnd);
      if (!t) return false;
      type = *t;
    }
    if (p != headerEnd || !IsText(header.Types[0]) || !IsText(header.Types[1])) return false;
    std::uint64_t total = *headerSize;
    for (std::uint64_t type : header.Types) {
      const auto n = BodySize(type);
      if (!n || *n > payload) return false;
      total += *n;
    }
    header.Size = *headerSize;
    // A four-letter key with type "int" and a one-byte value has a 4-byte header, so the payload
    // must be 4 + 4 + 3 + 1 = 12. This exact match weeds out chance hits in the byte search.
    return total == payload;
  }

  // The record's values (the whole payload at `data`) as one of our rows.
  bool Record(const unsigned char* data, const Header& header, bool sound) {
    // Needs a header that ReadHeader accepted: its sizes add up to the payload, so the reads below
    // stay inside the data and BodySize has a value for each type.
    const unsigned char* p = data + header.Size;
    const std::size_t keyBytes = *BodySize(header.Types[0]);
    const std::size_t typeBytes = *BodySize(header.Types[1]);
    if (keyBytes == 0 || keyBytes > MaxKeyBytes) return false;
    std::string key(reinterpret_cast<const char*>(p), keyBytes);
    p += keyBytes;
    const std::string_view type(reinterpret_cast<const char*>(p), typeBytes);
    p += typeBytes;
    if (key.find('\0') != std::string::npos || !ValidUtf8(key)) return false;

    KeyValueEntry row;
    row.Key = key;
    const std::uint64_t valueType = header.Types[2];
    if (type == "int") {
      const auto v = Integer(valueType, p);
      if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return false;
      row.Type = KeyValueEntry::ValueType::Int;
      row.IntValue = static_cast<std::int32_t>(*v);
    } else if (type == "float") {
      row.Type = KeyValueEntry::ValueType::Float;
      if (valueType == 0) {
        row.FloatValue = std::numeric_limits<float>::quiet_NaN();  // the store keeps a NaN as NULL
      } else if (valueType == 7) {
        std::uint64_t raw = 0;
        for (int i = 0; i < 8; ++i) raw = raw << 8 | p[i];
        row.FloatValue = static_cast<float>(std::bit_cast<double>(raw));
      } else if (const auto v = Integer(valueType, p)) {
        // SQLite may store a whole-number real as an integer to save space, so 2.0 can arrive here
        // as 2.
        row.FloatValue = static_cast<float>(*v);
      } else {
        return false;
      }
    } else if (type == "text") {
      if (!IsText(valueType)) return false;
      row.Type = KeyValueEntry::ValueType::Text;
      row.TextValue.assign(reinterpret_cast<const char*>(p), *BodySize(valueType));
    } else {
      return false;
    }
    // The first row found for a key stays, unless it came from the byte search and this one came
    // through a sound page header. Between two of equal standing, the lower page number wins.
    auto it = _found.find(key);
    if (it == _found.end() || (sound && !it->second.Sound)) _found[key] = Found{std::move(row), sound};
    return true;
  }

  static std::optional<std::int64_t> Integer(std::uint64_t type, const unsigned char* p) {
    if (type == 8) return 0;
    if (type == 9) return 1;
    if (type < 1 || type > 6) return std::nullopt;
    static constexpr int Bytes[] = {0, 1, 2, 3, 4, 6, 8};
    const int n = Bytes[type];
    std::uint64_t raw = 0;
    for (int i = 0; i < n; ++i) raw = raw << 8 | p[i];
    // A single byte 0xfe has its top bit set, so the upper 56 bits are filled with ones and the
    // result is -2. Eight-byte values are complete already, and shifting by 64 would be undefined.
    if (n < 8 && (raw >> (8 * n - 1)) & 1) raw |= ~std::uint64_t{0} << (8 * n);  // sign-extend
    return static_cast<std::int64_t>(raw);
  }

  static bool ValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      // The lead byte gives the sequence length, or 0 for a byte that cannot start one. The length
      // is compared with what is left before the continuation bytes are read, so 0xe2 0x82 at the
      // end of a key fails.
      const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
      if (n == 0 || i + n > text.size()) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
      i += n;
    }
    return true;
  }

  const Pages& _pages;
  const std::size_t _usable;
  std::size_t _overflowBudget;  // overflow pages that may still be read
  std::map<std::string, Found> _found;
};

}  // namespace

std::vector<KeyValueEntry> RecoverStoreRows(std::string_view database, std::string_view wal) {
  const Pages pages(database, wal);
  Reader reader(pages);
  // This includes pages found only in the log, beyond the end of the file. Ascending order also
  // decides which of two equally good rows is kept.
  for (const auto& [number, page] : pages.All()) reader.ReadPage(number, page);
  return reader.Rows();
}

}  // namespace bw
