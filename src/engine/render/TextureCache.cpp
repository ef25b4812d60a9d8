#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include "engine/render/ImageLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/PictureShelf.h"

namespace bw {

struct TextureCache::Source {
  enum class Kind { Svg, Bitmap, Broken };
  Kind What = Kind::Broken;
  std::string Svg;                // the file's text
  std::uint64_t Digest = 0;       // of the text, for the disk cache (0 = not taken yet)
  SDL_Surface* Bitmap = nullptr;  // decoded once, ARGB8888; owned
  bool LoggedTooLarge = false;
  int Flat = -1;                           // IsFlat's answer; -1 = not looked at yet
  std::vector<std::pair<int, int>> Sizes;  // cached texture sizes
  std::vector<SizeSeen> Seen;              // sizes asked for that have no texture yet
  bool HadNewSize = false;
  std::uint64_t NewSizeFrame = 0;             // the last frame a new size was asked for
  std::uint64_t AnimatingFrame = UINT64_MAX;  // the last frame it was found animating
  ~Source() {
    if (Bitmap) SDL_FreeSurface(Bitmap);
  }
};

namespace {

bool IsSvgPath(std::string_view p) {
  if (p.size() < 4) return false;
  std::string ext(p.substr(p.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

std::string KeyOf(std::string_view path, int w, int h) {
  std::string key(path);
  key += '|';
  key += std::to_string(w);
  key += 'x';
  key += std::to_string(h);
  return key;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct SvgAttr {
  std::string Name, Value;
  char Quote;
};

// The attributes of a tag, from just after its name to just before its '>' (or '/>'), in
// order; nullopt when one is malformed.
std::optional<std::vector<SvgAttr>> ReadAttributes(std::string_view text) {
  std::vector<SvgAttr> attrs;
  std::size_t i = 0;
  const std::size_t end = text.size();
  while (i < end) {
    while (i < end && IsSpace(text[i])) ++i;
    if (i >= end) break;
    const std::size_t nameStart = i;
    while (i < end && text[i] != '=' && !IsSpace(text[i])) ++i;
    std::string name(text.substr(nameStart, i - nameStart));
    while (i < end && IsSpace(text[i])) ++i;
    if (i >= end || text[i] != '=') return std::nullopt;
    ++i;
    while (i < end && IsSpace(text[i])) ++i;
    if (i >= end || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    const char quote = text[i++];
    const std::size_t valueEnd = text.find(quote, i);
    if (valueEnd == std::string_view::npos) return std::nullopt;
    attrs.push_back({std::move(name), std::string(text.substr(i, valueEnd - i)), quote});
    i = valueEnd + 1;
  }
  return attrs;
}

// The root <svg> tag rewritten to be exactly w x h pixels with its viewBox stretched to fill
// them (preserveAspectRatio none), so a sprite drawn at another aspect is not letterboxed
// inside its texture. Nullopt (and why) when the root tag is malformed or gives no viewBox or
// size to go by: such a file is reported as broken before the rasteriser sees it.
std::optional<std::string> SizedSvg(const std::string& svg, int w, int h, std::string& why) {
  why = "the <svg> tag is malformed";
  std::size_t start = 0;
  for (;;) {
    start = svg.find("<svg", start);
    if (start == std::string::npos) return std::nullopt;
    const char next = start + 4 < svg.size() ? svg[start + 4] : '\0';
    if (IsSpace(next) || next == '>' || next == '/') break;
    start += 4;
  }
  const std::size_t end = svg.find('>', start);
  if (end == std::string::npos) return std::nullopt;

  std::size_t attrEnd = end;
  if (attrEnd > start + 4 && svg[attrEnd - 1] == '/') --attrEnd;
  const auto read = ReadAttributes(std::string_view(svg).substr(start + 4, attrEnd - start - 4));
  if (!read) return std::nullopt;
  const std::vector<SvgAttr>& attrs = *read;

  auto find = [&](std::string_view name) -> const SvgAttr* {
    for (const SvgAttr& a : attrs)
      if (a.Name == name) return &a;
    return nullptr;
  };
  std::string viewBox;
  if (!find("viewBox")) {
    const SvgAttr* aw = find("width");
    const SvgAttr* ah = find("height");
    why = "the <svg> tag has neither a viewBox nor a width and height";
    if (!aw || !ah) return std::nullopt;
    const float fw = std::strtof(aw->Value.c_str(), nullptr);
    const float fh = std::strtof(ah->Value.c_str(), nullptr);
    if (fw <= 0.0f || fh <= 0.0f) return std::nullopt;
    viewBox = " viewBox=\"0 0 " + std::to_string(fw) + " " + std::to_string(fh) + "\"";
  }

  std::string out = svg.substr(0, start + 4);
  for (const SvgAttr& a : attrs) {
    if (a.Name == "width" || a.Name == "height" || a.Name == "preserveAspectRatio") continue;
    out += ' ';
    out += a.Name;
    out += '=';
    out += a.Quote;
    out += a.Value;
    out += a.Quote;
  }
  out += viewBox;
  out += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"";
  out += svg.substr(attrEnd);
  return out;
}

// Whether the SVG text is a single rect covering the whole viewBox with a plain colour: no
// corners, stroke, transform, gradient or other element. Anything unexpected answers no.
bool IsFlatSvg(std::string_view svg) {
  struct Tag {
    std::string Name;
    std::map<std::string, std::string, std::less<>> Attrs;
  };
  std::vector<Tag> tags;
  std::size_t i = 0;
  while ((i = svg.find('<', i)) != std::string_view::npos) {
    if (svg.substr(i, 4) == "<!--") {
      const std::size_t end = svg.find("-->", i);
      if (end == std::string_view::npos) return false;
      i = end + 3;
      continue;
    }
    const std::size_t end = svg.find('>', i);
    if (end == std::string_view::npos) return false;
    std::string_view body = svg.substr(i + 1, end - i - 1);
    i = end + 1;
    if (!body.empty() && (body.front() == '?' || body.front() == '/')) continue;  // declaration, closing tag
    if (!body.empty() && body.back() == '/') body.remove_suffix(1);
    Tag tag;
    std::size_t j = 0;
    while (j < body.size() && !IsSpace(body[j])) ++j;
    tag.Name = std::string(body.substr(0, j));
    const auto attrs = ReadAttributes(body.substr(j));
    if (!attrs) return false;
    for (const SvgAttr& a : *attrs) tag.Attrs[a.Name] = a.Value;
    tags.push_back(std::move(tag));
  }
  if (tags.size() != 2 || tags[0].Name != "svg" || tags[1].Name != "rect") return false;
  float vx = -1, vy = -1, vw = 0, vh = 0;
  const auto viewBox = tags[0].Attrs.find("viewBox");
  if (viewBox == tags[0].Attrs.end() || std::sscanf(viewBox->second.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) != 4 ||
      vx != 0 || vy != 0 || vw <= 0 || vh <= 0)
    return false;
  for (const auto& [name, value] : tags[0].Attrs)
    if (name != "xmlns" && name != "viewBox" && name != "width" && name != "height") return false;
  auto number = [](const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && end != s.c_str();
  };
  float x = 0, y = 0, w = -1, h = -1, opacity = 1;
  for (const auto& [name, value] : tags[1].Attrs) {
    bool ok = true;
    if (name == "x")
      ok = number(value, x) && x == 0;
    else if (name == "y")
      ok = number(value, y) && y == 0;
    else if (name == "width")
      ok = number(value, w) && w == vw;
    else if (name == "height")
      ok = number(value, h) && h == vh;
    else if (name == "fill")
      ok = !value.empty() && value[0] == '#';
    else if (name == "fill-opacity")
      ok = number(value, opacity);
    else
      ok = false;
    if (!ok) return false;
  }
  return w == vw && h == vh;
}

// The opaque middle of an image: rows whose opaque run through the centre column is nearly as
// wide as the centre row's, cut to the columns all of them share. Large panels and cards are
// opaque but for their rounded edges and shadows; their middle is copied without blending.
std::optional<TextureCache::PixelRect> OpaqueInnerRect(SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w < 32 || s->h < 32) return std::nullopt;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto row = [s](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  };
  const int cx = s->w / 2, cy = s->h / 2;
  std::vector<int> left(static_cast<std::size_t>(s->h)), right(static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const Uint32* r = row(y);
    int l = cx, rr = cx;
    if ((r[cx] >> 24) == 0xFF) {
      while (l > 0 && (r[l - 1] >> 24) == 0xFF) --l;
      rr = cx + 1;
      while (rr < s->w && (r[rr] >> 24) == 0xFF) ++rr;
    }
    left[static_cast<std::size_t>(y)] = l;
    right[static_cast<std::size_t>(y)] = rr;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  auto width = [&](int y) { return right[static_cast<std::size_t>(y)] - left[static_cast<std::size_t>(y)]; };
  const int centreWidth = width(cy);
  if (centreWidth < 32) return std::nullopt;
  int top = cy, bottom = cy + 1;
  while (top > 0 && width(top - 1) * 10 >= centreWidth * 9) --top;
  while (bottom < s->h && width(bottom) * 10 >= centreWidth * 9) ++bottom;
  int l = 0, r = s->w;
  for (int y = top; y < bottom; ++y) {
    l = std::max(l, left[static_cast<std::size_t>(y)]);
    r = std::min(r, right[static_cast<std::size_t>(y)]);
  }
  TextureCache::PixelRect inner{l, top, r - l, bottom - top};
  if (inner.W < 32 || inner.H < 32 || inner.W * inner.H * 4 < s->w * s->h) return std::nullopt;  // not worth it
  return inner;
}

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

// Bilinear from a halving chain, so a large bitmap drawn small does not shimmer.
SDL_Surface* ScaleBitmap(SDL_Surface* src, int w, int h) {
  SDL_Surface* current = src;
  while (current->w >= 2 * w && current->h >= 2 * h) {
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, current->w / 2, current->h / 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!half || SDL_SoftStretchLinear(current, nullptr, half, nullptr) != 0) {
      if (half) SDL_FreeSurface(half);
      break;
    }
    if (current != src) SDL_FreeSurface(current);
    current = half;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out && SDL_SoftStretchLinear(current, nullptr, out, nullptr) != 0) {
    SDL_SetSurfaceBlendMode(current, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(current, nullptr, out, nullptr);
  }
  if (current != src) SDL_FreeSurface(current);
  return out;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, const Resources& resources, std::size_t budgetBytes)
    : _renderer(renderer), _resources(resources), _budget(budgetBytes) {
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0)
    _maxSide = std::min({_maxSide, info.max_texture_width, info.max_texture_height});
}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [key, e] : _entries) SDL_DestroyTexture(e.Texture);
  _opaque.clear();
  _entries.clear();
  _lru.clear();
  _bytes = 0;
  for (auto& [path, s] : _sources) s->Sizes.clear();
}

void TextureCache::BeginFrame() {
  ++_frame;
  if (_resources.Generation() != _generation) {  // another art variant: read the art again
    _generation = _resources.Generation();
    Clear();
    _sources.clear();
  }
  if (_bytes > _budget) EvictBeyondBudget({});  // what the last frame needed beyond the budget
  IdleEviction::DropIdle(
      _lru, _frame, _earlierSizesGo ? PassingFrames : LeftBehindFrames,
      [this](const std::string& key) -> const Entry& { return _entries.find(key)->second; },
      [this](const std::string& key) { Remove(_entries.find(key)); });
}

void TextureCache::LeaveScreen() { _screenChange.Leave(_frame); }

void TextureCache::SetBudgetBytes(std::size_t bytes) {
  _budget = bytes;
  EvictBeyondBudget({});
}

bool TextureCache::Contains(std::string_view relPath, int widthPx, int heightPx) const {
  return _entries.count(KeyOf(relPath, widthPx, heightPx)) > 0;
}

TextureCache::Source* TextureCache::FindSource(std::string_view relPath) {
  if (auto it = _sources.find(relPath); it != _sources.end()) return it->second.get();

  auto source = std::make_unique<Source>();
  if (PictureShelf::IsPictureName(relPath)) {
    // A picture made at run time: its pixels are copied, never decoded here.
    if (const std::shared_ptr<const PicturePixels> picture = _resources.Pictures().Find(relPath)) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture->Width, picture->Height, 32, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        for (int y = 0; y < picture->Height; ++y)
          std::memcpy(static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                      picture->Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->Width),
                      static_cast<std::size_t>(picture->Width) * 4);
        source->What = Source::Kind::Bitmap;
        source->Bitmap = s;
      }
    } else {
      Log::Warning("Image not drawn: {}: no such picture", relPath);
    }
    Source* raw = source.get();
    _sources.emplace(std::string(relPath), std::move(source));
    return raw;
  }
  std::string error;
  auto bytes = _resources.ReadText(relPath, &error);
  if (!bytes) {
    Log::Warning("Image not drawn: {}", error);
  } else if (IsSvgPath(relPath)) {
    if (bytes->find("<svg") == std::string::npos) {
      Log::Warning("Image not drawn: {}: not an SVG file", relPath);
    } else {
      source->What = Source::Kind::Svg;
      source->Svg = std::move(*bytes);
    }
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    const ImageLibrary* image = ImageLibrary::Get();
    SDL_Surface* s = nullptr;
    if (rw && image) {
      s = ToArgb(image->Load_RW(rw, 1));
    } else if (rw) {
      SDL_RWclose(rw);
    }
    if (!s) {
      Log::Warning("Image not drawn: {}: cannot be decoded ({})", relPath, image ? SDL_GetError() : "no SDL_image");
    } else {
      source->What = Source::Kind::Bitmap;
      source->Bitmap = s;
    }
  }
  Source* raw = source.get();
  _sources.emplace(std::string(relPath), std::move(source));
  return raw;
}

bool TextureCache::LooksAnimated(Source& source, int w, int h) {
  const bool animating =
      source.HadNewSize && ((source.NewSizeFrame < _frame && _frame - source.NewSizeFrame <= _animationGap) ||
                            source.AnimatingFrame == _frame);
  source.HadNewSize = true;
  source.NewSizeFrame = _frame;
  auto& seen = source.Seen;
  for (SizeSeen& s : seen)
    if (s.W == w && s.H == h) {
      // Asked for in an earlier frame too (in each of the last frames, when settling takes
      // several): it settled.
      const bool held = _settleFrames <= 1 || s.LastFrame + 1 == _frame;
      if (s.Frame < _frame && _frame - s.Frame >= _settleFrames && held) return false;
      if (!held) s.Frame = _frame;  // back after other sizes: settling starts again
      s.LastFrame = _frame;
      if (animating) source.AnimatingFrame = _frame;
      return animating;
    }
  // Forget sizes of old animations; a short list keeps this lookup cheap.
  seen.erase(std::remove_if(seen.begin(), seen.end(), [&](const SizeSeen& s) { return s.Frame + 120 < _frame; }),
             seen.end());
  if (seen.size() >= 32) seen.erase(seen.begin());
  seen.push_back({w, h, _frame, _frame});
  if (animating) source.AnimatingFrame = _frame;
  return animating;
}

SDL_Texture* TextureCache::Nearest(std::string_view relPath, int w, int h) {
  Source* source = FindSource(relPath);
  const std::pair<int, int>* best = nullptr;
  auto area = [](const std::pair<int, int>& s) { return static_cast<long long>(s.first) * s.second; };
  // The smallest one at least as large (scaling down looks better), else the largest.
  for (const auto& s : source->Sizes) {
    const bool covers = s.first >= w && s.second >= h;
    if (!best) {
      best = &s;
      continue;
    }
    const bool bestCovers = best->first >= w && best->second >= h;
    if (covers && (!bestCovers || area(s) < area(*best)))
      best = &s;
    else if (!covers && !bestCovers && area(s) > area(*best))
      best = &s;
  }
  if (!best) return nullptr;
  auto it = _entries.find(KeyOf(relPath, best->first, best->second));
  if (it == _entries.end()) return nullptr;
  Touch(it->second);
  return it->second.Texture;
}

SDL_Texture* TextureCache::Get(std::string_view relPath, int widthPx, int heightPx) {
  Source* source = FindSource(relPath);
  if (source->What == Source::Kind::Broken || widthPx <= 0 || heightPx <= 0) return nullptr;
  // Every image of every drawn frame comes here: the key is built in a kept buffer.
  _key.assign(relPath);
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, widthPx).ptr;
  _key += '|';
  _key.append(digits, end);
  end = std::to_chars(digits, digits + sizeof digits, heightPx).ptr;
  _key += 'x';
  _key.append(digits, end);
  if (auto it = _entries.find(_key); it != _entries.end()) {
    Touch(it->second);
    return it->second.Texture;
  }
  const std::string key = _key;
  if (!source->Sizes.empty() && LooksAnimated(*source, widthPx, heightPx))
    if (SDL_Texture* t = Nearest(relPath, widthPx, heightPx)) return t;
  return Make(*source, key, relPath, widthPx, heightPx);
}

bool TextureCache::IsFlat(std::string_view relPath) {
  Source* source = FindSource(relPath);
  if (source->Flat < 0) source->Flat = source->What == Source::Kind::Svg && IsFlatSvg(source->Svg) ? 1 : 0;
  return source->Flat == 1;
}

SDL_Texture* TextureCache::GetExact(std::string_view relPath, int widthPx, int heightPx) {
  Source* source = FindSource(relPath);
  if (source->What == Source::Kind::Broken || widthPx <= 0 || heightPx <= 0) return nullptr;
  const std::string key = KeyOf(relPath, widthPx, heightPx);
  if (auto it = _entries.find(key); it != _entries.end()) {
    Touch(it->second);
    return it->second.Texture;
  }
  return Make(*source, key, relPath, widthPx, heightPx);
}

SDL_Texture* TextureCache::GetLooping(std::string_view relPath, int widthPx, int heightPx) {
  SDL_Texture* texture = GetExact(relPath, widthPx, heightPx);
  if (texture)
    if (auto it = _entries.find(KeyOf(relPath, widthPx, heightPx)); it != _entries.end()) it->second.Looping = true;
  return texture;
}

SDL_Texture* TextureCache::Make(Source& source, const std::string& key, std::string_view relPath, int w, int h) {
  if (w > _maxSide || h > _maxSide) {
    if (!source.LoggedTooLarge)
      Log::Warning("Image not drawn: {} at {}x{} px is larger than the renderer allows ({} px a side)", relPath, w, h,
                   _maxSide);
    source.LoggedTooLarge = true;
    return nullptr;
  }

  MakeRoom(source, relPath, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  SDL_Surface* surface = nullptr;
  if (source.What == Source::Kind::Svg) {
    std::string why;
    auto sized = SizedSvg(source.Svg, w, h, why);
    if (!sized) {
      Log::Warning("Image not drawn: {}: {}", relPath, why);
      source.What = Source::Kind::Broken;
      return nullptr;
    }
    if (_disk) {
      if (source.Digest == 0) source.Digest = ArtDiskCache::ContentDigest(source.Svg) | 1;
      surface = _disk->Load(relPath, source.Digest, w, h);
    }
    if (!surface) {
      const ImageLibrary* image = ImageLibrary::Get();
      SDL_RWops* rw = image ? SDL_RWFromConstMem(sized->data(), static_cast<int>(sized->size())) : nullptr;
      if (rw) {
        surface = ToArgb(image->LoadSizedSVG_RW(rw, w, h));
        SDL_RWclose(rw);
      }
      if (_disk && surface) _disk->Store(relPath, source.Digest, surface);
    }
  } else {
    surface = (source.Bitmap->w == w && source.Bitmap->h == h) ? SDL_DuplicateSurface(source.Bitmap)
                                                               : ScaleBitmap(source.Bitmap, w, h);
  }
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(_renderer, surface) : nullptr;
  const auto opaque = OpaqueInnerRect(surface);
  ArtDiskCache::Release(surface);  // read back or rasterised
  if (!texture) {
    Log::Warning("Image not drawn: {}: cannot be rasterised at {}x{} px ({})", relPath, w, h, SDL_GetError());
    // Broken for good: one line per path, not one per frame.
    source.What = Source::Kind::Broken;
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when rotated or scaled
  if (opaque) _opaque[texture] = *opaque;
  ++_rasterisations;

  _lru.push_front(key);
  Entry entry;
  entry.Texture = texture;
  entry.Bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  entry.Path = std::string(relPath);
  entry.W = w;
  entry.H = h;
  entry.FirstFrame = entry.LastFrame = _frame;
  entry.Lru = _lru.begin();
  _bytes += entry.Bytes;
  _entries.emplace(key, std::move(entry));
  source.Sizes.emplace_back(w, h);
  source.HadNewSize = true;
  source.NewSizeFrame = _frame;
  auto& seen = source.Seen;
  seen.erase(std::remove_if(seen.begin(), seen.end(), [&](const SizeSeen& s) { return s.W == w && s.H == h; }),
             seen.end());
  EvictBeyondBudget(key);
  return texture;
}

// Before a texture is made: what is not coming back goes, so the two are not held at once.
void TextureCache::MakeRoom(Source& source, std::string_view relPath, std::size_t bytes) {
  if (_earlierSizesGo) {
    // The image's other large sizes not drawn in this frame. Small ones stay (an animation
    // that holds each size for a while comes back to them), and so do an ambient loop's.
    const std::vector<std::pair<int, int>> sizes = source.Sizes;  // Remove edits the list
    for (const auto& [w, h] : sizes) {
      auto it = _entries.find(KeyOf(relPath, w, h));
      if (it != _entries.end() && it->second.LastFrame != _frame && !it->second.Looping &&
          it->second.Bytes >= LargeBytes)
        Remove(it);
    }
  }
  _screenChange.MakeRoom(
      _lru, _frame, bytes, {}, [this](const std::string& key) -> const Entry& { return _entries.find(key)->second; },
      [this](const std::string& key) { Remove(_entries.find(key)); });
}

void TextureCache::Touch(Entry& entry) {
  entry.LastFrame = _frame;
  if (entry.Lru != _lru.begin()) _lru.splice(_lru.begin(), _lru, entry.Lru);
}

void TextureCache::EvictBeyondBudget(const std::string& keep) {
  auto it = _lru.end();
  while (_bytes > _budget && it != _lru.begin()) {
    --it;
    if (*it == keep) continue;
    auto entry = _entries.find(*it);
    if (entry->second.LastFrame == _frame) continue;  // drawn in this frame: still in use
    auto next = it;                                   // Remove erases *it from the list
    ++next;
    Remove(entry);
    it = next;
  }
}

void TextureCache::Remove(std::unordered_map<std::string, Entry>::iterator it) {
  Entry& e = it->second;
  _opaque.erase(e.Texture);
  SDL_DestroyTexture(e.Texture);
  _bytes -= e.Bytes;
  if (auto s = _sources.find(e.Path); s != _sources.end()) {
    auto& sizes = s->second->Sizes;
    sizes.erase(std::remove(sizes.begin(), sizes.end(), std::make_pair(e.W, e.H)), sizes.end());
  }
  _lru.erase(e.Lru);
  _entries.erase(it);
}

}  // namespace bw
