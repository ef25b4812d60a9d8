#include "engine/render/ArtDiskCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"

namespace bw {
namespace {

constexpr char Magic[8] = {'B', 'W', 'A', 'R', 'T', 'P', 'X', '1'};
constexpr const char* Extension = ".px";

struct Header {
  char Magic[8];
  std::uint32_t Width;
  std::uint32_t Height;
  std::uint64_t Key;
};
static_assert(sizeof(Header) == 24);

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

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

// Everything that shapes the pixels: the file, its content, the size, the rasteriser.
std::uint64_t KeyOf(std::string_view relPath, std::uint64_t content, int w, int h) {
  const SDL_version* image = IMG_Linked_Version();
  std::uint64_t key = Digest(0xB71C0DEull, relPath);
  key = Mix(key, content);
  key = Mix(key, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32) | static_cast<std::uint32_t>(h));
  key = Mix(key, image ? (image->major << 16) | (image->minor << 8) | image->patch : 0);
  return key;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

ArtDiskCache::ArtDiskCache(std::filesystem::path folder, std::size_t budgetBytes)
    : _folder(std::move(folder)), _budget(budgetBytes) {}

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

std::filesystem::path ArtDiskCache::FileOf(std::string_view relPath, std::uint64_t contentDigest, int w, int h) const {
  return _folder / (fmt::format("{:016x}", KeyOf(relPath, contentDigest, w, h)) + Extension);
}

SDL_Surface* ArtDiskCache::Load(std::string_view relPath, std::uint64_t contentDigest, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  const std::filesystem::path file = FileOf(relPath, contentDigest, w, h);
  File in(std::fopen(file.c_str(), "rb"));
  if (!in) return nullptr;
  Header header;
  if (std::fread(&header, sizeof header, 1, in.get()) != 1 || std::memcmp(header.Magic, Magic, sizeof Magic) != 0 ||
      header.Width != static_cast<std::uint32_t>(w) || header.Height != static_cast<std::uint32_t>(h) ||
      header.Key != KeyOf(relPath, contentDigest, w, h))
    return nullptr;  // from another version, or not ours: written again when rasterised
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  bool complete = true;
  for (int y = 0; y < h && complete; ++y)
    complete = std::fread(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, 4,
                          static_cast<std::size_t>(w), in.get()) == static_cast<std::size_t>(w);
  if (!complete || std::fgetc(in.get()) != EOF) {  // cut short, or longer than its header says
    SDL_FreeSurface(s);
    return nullptr;
  }
  in.reset();
  std::error_code ec;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);  // used: kept longest
  ++_loads;
  return s;
}

void ArtDiskCache::Store(std::string_view relPath, std::uint64_t contentDigest, SDL_Surface* pixels) {
  if (_broken || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || pixels->w <= 0 || pixels->h <= 0)
    return;
  const int w = pixels->w, h = pixels->h;
  const std::size_t bytes = sizeof(Header) + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (bytes > _budget / 4) return;  // one picture never pushes out everything else
  auto fail = [&](const std::string& why) {
    Log::Warning("Art cache: {} ({}); art is rasterised at every start", why, _folder.string());
    _broken = true;
  };
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  if (ec) return fail("the folder cannot be made: " + ec.message());
  KeepWithinBudget(bytes);

  // Written aside and renamed into place, so a run that stops halfway leaves no half file.
  const std::filesystem::path file = FileOf(relPath, contentDigest, w, h);
  std::filesystem::path part = file;
  part += fmt::format(".{}.part", ::getpid());
  {
    File out(std::fopen(part.c_str(), "wb"));
    if (!out) return fail("cannot write there");
    Header header;
    std::memcpy(header.Magic, Magic, sizeof Magic);
    header.Width = static_cast<std::uint32_t>(w);
    header.Height = static_cast<std::uint32_t>(h);
    header.Key = KeyOf(relPath, contentDigest, w, h);
    bool ok = std::fwrite(&header, sizeof header, 1, out.get()) == 1;
    for (int y = 0; y < h && ok; ++y)
      ok = std::fwrite(static_cast<const Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch, 4,
                       static_cast<std::size_t>(w), out.get()) == static_cast<std::size_t>(w);
    if (std::fclose(out.release()) != 0) ok = false;
    if (!ok) {
      std::filesystem::remove(part, ec);
      return fail("the disk is full or the file cannot be written");
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return fail("a file cannot be put in place");
  }
  *_bytes += bytes;
  ++_stores;
}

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
    if (*_bytes + adding <= _budget / 4 * 3) break;
    std::error_code e;
    if (std::filesystem::remove(k.Path, e)) *_bytes -= std::min(*_bytes, k.Bytes);
  }
}

}  // namespace bw
