#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/TtfLibrary.h"

namespace bw {

FontCache::FontCache(std::vector<std::filesystem::path> folders) : _folders(std::move(folders)) {}

FontCache::~FontCache() {
  for (auto& [key, open] : _open) _ttf->CloseFont(open.Font);
  _open.clear();
  if (_ttf && _ttfStarted) _ttf->Quit();
}

const TtfLibrary* FontCache::Library() {
  if (_ttfTried) return _ttfStarted ? _ttf : nullptr;
  _ttfTried = true;
  // SDL_ttf counts its users: every cache takes and gives back one reference.
  _ttf = TtfLibrary::Get();
  _ttfStarted = _ttf && _ttf->Init() == 0;
  if (_ttf && !_ttfStarted) Log::Error("Fonts: SDL_ttf could not start ({}); text is not drawn", SDL_GetError());
  return _ttfStarted ? _ttf : nullptr;
}

const std::string* FontCache::Bytes(bool bold) {
  auto file = FindFile(bold);
  if (!file) return nullptr;
  // Every face reads its tables from the file's bytes in memory: read once, shared by all
  // sizes (a face opened from the file itself costs hundreds of small reads and seeks).
  std::string& bytes = _bytes[bold ? 1 : 0];
  if (bytes.empty()) {
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      if (!in.read(bytes.data(), size)) bytes.clear();
    }
  }
  return bytes.empty() ? nullptr : &bytes;
}

std::optional<std::uint64_t> FontCache::Digest(bool bold) {
  std::optional<std::uint64_t>& digest = _digests[bold ? 1 : 0];
  if (!digest) {
    const std::string* bytes = Bytes(bold);
    if (!bytes) return std::nullopt;
    digest = ArtDiskCache::ContentDigest(*bytes);
  }
  return digest;
}

std::vector<std::filesystem::path> FontCache::DefaultFolders(const Resources& resources) {
  return {resources.Root() / "fonts", std::filesystem::path("/usr/share/fonts/truetype/quicksand")};
}

std::optional<std::filesystem::path> FontCache::FindFile(bool bold) {
  const int i = bold ? 1 : 0;
  if (_searched[i]) return _files[i];
  _searched[i] = true;
  const char* name = bold ? BoldFile : RegularFile;
  for (const auto& folder : _folders) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) {
      _files[i] = folder / name;
      return _files[i];
    }
  }
  std::string where;
  for (const auto& folder : _folders) where += (where.empty() ? "" : ", ") + folder.string();
  Log::Error("Fonts: {} not found in {}; {} text is not drawn (install fonts-quicksand or add it to data/fonts/)", name,
             where.empty() ? std::string("no folder") : where, bold ? "bold" : "regular");
  return std::nullopt;
}

const FontCache::Face* FontCache::Get(int sizePx, bool bold, int outlinePx) {
  const TtfLibrary* ttf = Library();
  if (!ttf) return nullptr;
  sizePx = std::clamp(sizePx, 4, 512);
  outlinePx = std::clamp(outlinePx, 0, 64);
  Open* open = nullptr;
  if (auto it = _open.find({bold, outlinePx}); it != _open.end()) {
    open = &it->second;
  } else {
    const std::string* bytes = Bytes(bold);
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? ttf->OpenFontRW(rw, 1, sizePx) : nullptr;  // points at 72 dpi are pixels
    if (!font) {
      Log::Error("Fonts: {} could not be opened ({}); text is not drawn", _files[bold ? 1 : 0]->string(),
                 SDL_GetError());
      _files[bold ? 1 : 0].reset();  // report once, then skip like a missing file
      _bytes[bold ? 1 : 0].clear();
      _digests[bold ? 1 : 0].reset();
      return nullptr;
    }
    ttf->SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outlinePx > 0) ttf->SetFontOutline(font, outlinePx);
    open = &_open.emplace(std::make_pair(bold, outlinePx), Open{font, sizePx, _frame}).first->second;
  }
  open->LastFrame = _frame;
  // The same glyphs and metrics as a face opened at that size: opening sets the size this way.
  if (open->SizePx != sizePx) {
    if (ttf->SetFontSize(open->Font, sizePx) != 0) {
      Log::Warning("Fonts: cannot set a face to {} px ({}); text at that size is not drawn", sizePx, SDL_GetError());
      return nullptr;
    }
    open->SizePx = sizePx;
  }

  const auto key = std::make_tuple(sizePx, bold, outlinePx);
  auto it = _metrics.find(key);
  if (it == _metrics.end()) {
    TTF_Font* font = open->Font;
    Face face;
    face.Ascent = ttf->FontAscent(font);
    face.Height = ttf->FontHeight(font);
    face.LineSkip = ttf->FontLineSkip(font);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    face.CapHeight =
        ttf->GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : face.Ascent * 7 / 10;
    it = _metrics.emplace(key, face).first;
  }
  it->second.Font = open->Font;
  return &it->second;
}

void FontCache::BeginFrame() {
  ++_frame;
  // Text is measured while a frame is recorded, before the frame begins here: a face the next
  // screen asked for in its first frame has that frame's number less one.
  const bool leftBehind = _leaving && _frame >= _leftAt + 2;
  if (!leftBehind && _frame % 8 != 0) return;
  _leaving = _leaving && !leftBehind;
  if (_metrics.size() > MaxMetrics) _metrics.clear();  // sizes of animations long gone
  for (auto it = _open.begin(); it != _open.end();) {
    const Open& o = it->second;
    if (o.LastFrame + IdleFrames < _frame || (leftBehind && o.LastFrame <= _leftAt)) {
      _ttf->CloseFont(o.Font);
      it = _open.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bw
