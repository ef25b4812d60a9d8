/*
 * Keeps rasterised images and text blocks as raw pixel files, each named by a hash of what shaped
 * its pixels. Loading computes the key, maps the file and checks it against its header before
 * wrapping the pixels in a surface; a miss or a mismatch gives null, and the caller rasterises.
 * Storing makes room first, writes a side file and renames it into place. A file's modification
 * time serves as its last use: loading renews it, and clearing space deletes by it. The first
 * failure to write ends storing for this object, while loading goes on.
 */
#include "engine/render/ArtDiskCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/render/WordHash.h"

namespace bw {
namespace {

constexpr char ArtMagic[8] = {'B', 'W', 'A', 'R', 'T', 'P', 'X', '1'};
constexpr char TextMagic[8] = {'B', 'W', 'T', 'E', 'X', 'T', 'P', '1'};  // then the block's two layout figures
// Write keeps to the same limit, so a text block it stored is not refused for its size. At the
// limit the pixels take 16384 * 16384 * 4 bytes, which is 1 GiB.
constexpr std::uint32_t MaxCachedSide = 16384;

// A file's pages behind a surface read back (its userdata).
struct CachedPagesMapping {
  // This is the start of the file, ahead of the surface's pixels by the header and layout, so the
  // pixel pointer could not be used to unmap it.
  void* Address;
  std::size_t Length;
};
constexpr const char* Extension = ".px";

struct Header {
  char Magic[8];
  std::uint32_t Width;
  std::uint32_t Height;
  std::uint64_t Key;
};
// The struct is written and read as raw bytes: 8 + 4 + 4 + 8 leaves no padding, and the pixels'
// offset depends on it.
static_assert(sizeof(Header) == 24);

using wordhash::Mix;

// Hashes eight bytes at a time, then the zero-filled rest with the length's low byte in the top
// bits. 11 bytes make one whole word and a rest of 3, marked with 11. Without the length, a text
// and the same text with a zero byte added could end in the same word.
std::uint64_t Digest(std::uint64_t hash, std::string_view bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = Mix(hash, word);
  }
  std::uint64_t last = 0;
  if (i < bytes.size()) std::memcpy(&last, bytes.data() + i, bytes.size() - i);
  return Mix(hash, last ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
}

// Everything that shapes the pixels: the file, its content, the size, the rasteriser (the
// version of SDL_image the game was built with: the library is opened only when art is
// rasterised, which a start that finds all its art here never does).
std::uint64_t KeyOf(std::string_view relPath, std::uint64_t content, int w, int h) {
  std::uint64_t key = Digest(0xB71C0DEull, relPath);
  key = Mix(key, content);
  // Width fills the upper half and height the lower, so 64 x 32 and 32 x 64 get different keys.
  key = Mix(key, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32) | static_cast<std::uint32_t>(h));
  key = Mix(key, (SDL_IMAGE_MAJOR_VERSION << 16) | (SDL_IMAGE_MINOR_VERSION << 8) | SDL_IMAGE_PATCHLEVEL);
  return key;
}

// A block of text: its text and look (the text cache's key), the typeface's content, the
// text renderer (SDL_ttf's version, as above).
std::uint64_t TextKeyOf(std::string_view textKey, std::uint64_t fontDigest) {
  std::uint64_t key = Digest(0x7E87B10Cull, textKey);
  key = Mix(key, fontDigest);
  key = Mix(key, (SDL_TTF_MAJOR_VERSION << 16) | (SDL_TTF_MINOR_VERSION << 8) | SDL_TTF_PATCHLEVEL);
  return key;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

ArtDiskCache::ArtDiskCache(std::filesystem::path folder, std::size_t budgetBytes)
    : _folder(std::move(folder)), _budget(budgetBytes) {}

// An empty or relative XDG_CACHE_HOME is passed over in favour of HOME, which need only be
// non-empty.
std::optional<std::filesystem::path> ArtDiskCache::DefaultFolder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
    base = xdg;  // only an absolute path counts
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".cache";
  } else {
    return std::nullopt;
  }
  return base / "brickwork" / "art";
}

std::uint64_t ArtDiskCache::ContentDigest(std::string_view bytes) { return Digest(0xC0FFEEull, bytes); }

std::filesystem::path ArtDiskCache::FileOfKey(std::uint64_t key) const {
  // Padded to sixteen hex digits: key 0x2a becomes 000000000000002a.px. KeepWithinBudget finds the
  // cache's files by this extension.
  return _folder / (fmt::format("{:016x}", key) + Extension);
}

SDL_Surface* ArtDiskCache::Load(std::string_view relPath, std::uint64_t contentDigest, int w, int h) {
  // Read takes a size of zero to mean any size, so such a request must stop here.
  if (w <= 0 || h <= 0) return nullptr;
  const std::uint64_t key = KeyOf(relPath, contentDigest, w, h);
  return Read(FileOfKey(key), ArtMagic, key, w, h, {});
}

void ArtDiskCache::Store(std::string_view relPath, std::uint64_t contentDigest, SDL_Surface* pixels) {
  if (!pixels) return;
  // The size comes from the surface, so a later Load finds the file only when it asks for exactly
  // these dimensions.
  const std::uint64_t key = KeyOf(relPath, contentDigest, pixels->w, pixels->h);
  Write(FileOfKey(key), ArtMagic, key, pixels, {});
}

SDL_Surface* ArtDiskCache::LoadText(std::string_view textKey, std::uint64_t fontDigest, float& visualTop,
                                    float& visualBottom) {
  const std::uint64_t key = TextKeyOf(textKey, fontDigest);
  float layout[2] = {0.0f, 0.0f};
  // The size of a text block is not known before it is rendered, so the file's own is accepted.
  // The caller's two figures stay untouched on a miss.
  SDL_Surface* s = Read(FileOfKey(key), TextMagic, key, 0, 0, layout);
  if (s) visualTop = layout[0], visualBottom = layout[1];
  return s;
}

void ArtDiskCache::StoreText(std::string_view textKey, std::uint64_t fontDigest, SDL_Surface* pixels, float visualTop,
                             float visualBottom) {
  const std::uint64_t key = TextKeyOf(textKey, fontDigest);
  const float layout[2] = {visualTop, visualBottom};
  Write(FileOfKey(key), TextMagic, key, pixels, layout);
}

SDL_Surface* ArtDiskCache::Read(const std::filesystem::path& file, const char (&magic)[8], std::uint64_t key, int w,
                                int h, std::span<float> layout) {
  // The file's own pages are mapped rather than copied into a buffer of their own: a texture is
  // made from them straight away, and they go with the surface (Release).
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The pixels start at byte 24 for art, and at 32 for text with its two floats.
  const std::size_t before = sizeof(Header) + layout.size_bytes();
  // A failed fstat counts as size 0. Mapping only files larger than the part before the pixels
  // keeps the header and layout copies below within the mapping. The mapping is private, so
  // changing the surface's pixels does not change the file, and it outlives the descriptor closed
  // next.
  const std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  void* map =
      size > before ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  // Once the file is mapped, each failure must leave through here, or the mapping would leak.
  auto refuse = [&]() -> SDL_Surface* {
    ::munmap(map, size);
    return nullptr;
  };
  const auto* bytes = static_cast<const unsigned char*>(map);
  Header header;
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.Magic, magic, sizeof ArtMagic) != 0 || header.Key != key)
    return refuse();       // from another version, or not ours: written again when rasterised
  if (w <= 0 && h <= 0) {  // any size: the file's (text)
    if (header.Width == 0 || header.Height == 0 || header.Width > MaxCachedSide || header.Height > MaxCachedSide)
      return refuse();
    w = static_cast<int>(header.Width);
    h = static_cast<int>(header.Height);
  } else if (header.Width != static_cast<std::uint32_t>(w) || header.Height != static_cast<std::uint32_t>(h)) {
    return refuse();
  }
  // The length must match exactly: a 64 x 32 text block is 32 + 8192 = 8224 bytes. This also keeps
  // the surface from reaching past the mapping.
  if (size != before + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
    return refuse();  // cut short, or longer than its header says
  if (!layout.empty()) std::memcpy(layout.data(), bytes + sizeof(Header), layout.size_bytes());
  for (float v : layout)
    if (!std::isfinite(v)) return refuse();
  // SDL does not take ownership of pixels handed over this way, so the mapping has to be
  // remembered in userdata for Release. Rows are packed, hence the pitch of w * 4.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<unsigned char*>(map) + before, w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return refuse();
  s->userdata = new CachedPagesMapping{map, size};
  std::error_code ec;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);  // used: kept longest
  ++_loads;
  return s;
}

void ArtDiskCache::Release(SDL_Surface* pixels) {
  if (!pixels) return;
  // Read before the surface is freed, as userdata goes with it. A surface from elsewhere must have
  // null here, since anything else is taken for a mapping.
  auto* mapping = static_cast<CachedPagesMapping*>(pixels->userdata);
  SDL_FreeSurface(pixels);
  if (!mapping) return;
  ::munmap(mapping->Address, mapping->Length);
  delete mapping;
}

void ArtDiskCache::Write(const std::filesystem::path& file, const char (&magic)[8], std::uint64_t key,
                         SDL_Surface* pixels, std::span<const float> layout) {
  // These cases are skipped quietly and do not stop later writes, unlike fail below. Other pixel
  // formats are left out because Read assumes ARGB8888.
  if (_broken || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || pixels->w <= 0 || pixels->h <= 0 ||
      pixels->w > static_cast<int>(MaxCachedSide) || pixels->h > static_cast<int>(MaxCachedSide))
    return;
  const int w = pixels->w, h = pixels->h;
  const std::size_t bytes =
      sizeof(Header) + layout.size_bytes() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // With the default 48 MiB the limit is 12 MiB, header included: 2048 x 1536 pixels fill exactly
  // that, so the 24 header bytes rule such a picture out.
  if (bytes > _budget / 4) return;  // one picture never pushes out everything else
  auto fail = [&](const std::string& why) {
    Log::Warning("Art cache: {} ({}); art is rasterised at every start", why, _folder.string());
    _broken = true;
  };
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  if (ec) return fail("the folder cannot be made: " + ec.message());
  // Besides making room, this gives _bytes a value, which the addition at the end relies on.
  KeepWithinBudget(bytes);

  // Written aside and renamed into place, so a run that stops halfway leaves no half file.
  std::filesystem::path part = file;
  // The process id keeps two running games from writing the same side file, and the .part ending
  // keeps KeepWithinBudget from counting it.
  part += fmt::format(".{}.part", ::getpid());
  {
    File out(std::fopen(part.c_str(), "wb"));
    if (!out) return fail("cannot write there");
    Header header;
    std::memcpy(header.Magic, magic, sizeof ArtMagic);
    header.Width = static_cast<std::uint32_t>(w);
    header.Height = static_cast<std::uint32_t>(h);
    header.Key = key;
    bool ok = std::fwrite(&header, sizeof header, 1, out.get()) == 1;
    if (ok && !layout.empty())
      ok = std::fwrite(layout.data(), sizeof(float), layout.size(), out.get()) == layout.size();
    // Written row by row because the surface's pitch may be wider than w * 4, while Read expects
    // no gaps.
    for (int y = 0; y < h && ok; ++y)
      ok = std::fwrite(static_cast<const Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch, 4,
                       static_cast<std::size_t>(w), out.get()) == static_cast<std::size_t>(w);
    // Closing flushes the last buffered bytes, so a full disk may show only here. release() keeps
    // the File from closing it a second time.
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) {
      std::filesystem::remove(part, ec);
      return fail("the disk is full or the file cannot be written");
    }
  }
  // The rename replaces an older file of the same name in one step; a surface still mapped from
  // that one keeps its pages.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return fail("a file cannot be put in place");
  }
  *_bytes += bytes;
  ++_stores;
}

// The first call lists the folder to learn its size. Later calls trust the running total and list
// it again only when that total would pass the budget, which also picks up what other runs added
// or removed.
void ArtDiskCache::KeepWithinBudget(std::size_t adding) {
  struct Kept {
    std::filesystem::file_time_type Used;
    std::filesystem::path Path;
    std::size_t Bytes;
  };
  std::vector<Kept> kept;
  const bool counted = _bytes.has_value();
  if (counted && *_bytes + adding <= _budget) return;
  std::error_code ec;
  std::size_t total = 0;
  for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != Extension) continue;
    std::error_code e;
    const auto size = static_cast<std::size_t>(it->file_size(e));
    const auto used = it->last_write_time(e);
    if (e) continue;
    total += size;
    kept.push_back({used, it->path(), size});
  }
  _bytes = total;
  if (total + adding <= _budget) return;
  // The ones used longest ago go, down to three quarters of the budget.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.Used < b.Used; });
  for (const Kept& k : kept) {
    // Stopping well below the budget spares the next writes from clearing again. With 48 MiB
    // allowed, adding 2 to a folder of 47 deletes files until at most 34 remain, so that 36 are
    // used afterwards.
    if (*_bytes + adding <= _budget / 4 * 3) break;
    std::error_code e;
    // A file that cannot be deleted stays in the total, and the next oldest is tried.
    if (std::filesystem::remove(k.Path, e)) *_bytes -= std::min(*_bytes, k.Bytes);
  }
}

}  // namespace bw
