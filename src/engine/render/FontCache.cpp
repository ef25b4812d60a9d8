#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {

FontCache::FontCache(std::vector<std::filesystem::path> folders) : _folders(std::move(folders)) {
  // SDL_ttf counts its users: every cache takes and gives back one reference.
  _ttfReady = TTF_Init() == 0;
  if (!_ttfReady) Log::Error("Fonts: SDL_ttf could not start ({}); text is not drawn", TTF_GetError());
}

FontCache::~FontCache() {
  for (auto& [key, open] : _faces) TTF_CloseFont(open.Opened.Font);
  _faces.clear();
  if (_ttfReady) TTF_Quit();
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
  if (!_ttfReady) return nullptr;
  sizePx = std::clamp(sizePx, 4, 512);
  outlinePx = std::clamp(outlinePx, 0, 64);
  const auto key = std::make_tuple(sizePx, bold, outlinePx);
  if (auto it = _faces.find(key); it != _faces.end()) {
    it->second.LastFrame = _frame;
    return &it->second.Opened;
  }

  auto file = FindFile(bold);
  if (!file) return nullptr;
  // Every face reads its tables from the file's bytes in memory: read once, shared by all
  // sizes (a face opened from the file itself costs hundreds of small reads and seeks).
  std::string& bytes = _bytes[bold ? 1 : 0];
  if (bytes.empty()) {
    std::ifstream in(*file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  SDL_RWops* rw = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, sizePx) : nullptr;  // points at 72 dpi are pixels
  if (!font) {
    Log::Error("Fonts: {} could not be opened ({}); text is not drawn", file->string(), TTF_GetError());
    _files[bold ? 1 : 0].reset();  // report once, then skip like a missing file
    bytes.clear();
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
  Face face;
  face.Font = font;
  face.Ascent = TTF_FontAscent(font);
  face.Height = TTF_FontHeight(font);
  face.LineSkip = TTF_FontLineSkip(font);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  face.CapHeight =
      TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 ? maxy : face.Ascent * 7 / 10;
  return &_faces.emplace(key, Open{face, _frame}).first->second.Opened;
}

void FontCache::BeginFrame() {
  ++_frame;
  if (_frame % 8 != 0) return;
  for (auto it = _faces.begin(); it != _faces.end();) {
    const Open& o = it->second;
    if (o.LastFrame + IdleFrames < _frame) {
      TTF_CloseFont(o.Opened.Font);
      it = _faces.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bw
