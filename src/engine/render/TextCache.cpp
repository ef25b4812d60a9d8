/*
 * Turns styled text into SDL textures and keeps them for later frames. Get builds a key from text
 * and style and returns the kept block on a hit; on a miss it either lends another size of the
 * same text while the size animates, or breaks, rasterises and uploads the text anew. Entries, the
 * recency list and the families refer to one another by key, so they are changed together, with
 * removal of single blocks going through Drop. BeginFrame advances the frame number that drives
 * both the animation test and eviction, so it has to run once before a frame's text is drawn.
 */
#include "engine/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlUtil.h"
#include "engine/render/TtfLibrary.h"

namespace bw {

namespace {

// Rounds to whole pixels, at least 1, so nearby sizes share one block: 23.6 and 24.4 both give 24.
int SizePx(const TextStyle& s) { return std::max(1, static_cast<int>(std::lround(s.SizePx))); }
// An outline that rounds to 0, such as 0.4, counts as no outline wherever the style is read.
int OutlinePx(const TextStyle& s) { return std::max(0, static_cast<int>(std::lround(s.OutlinePx))); }

// Gives 0 for an empty line and also when measuring fails, so text that cannot be measured counts
// as fitting and is not broken.
int LineWidth(const TtfLibrary& ttf, TTF_Font* font, const std::string& line) {
  int w = 0, h = 0;
  if (line.empty() || ttf.SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Breaks the text into lines no wider than wrapPx (a word longer than that keeps a line of
// its own); '\n' always breaks. Both the fill and the outline are rendered from these lines,
// so they break at the same words.
std::vector<std::string> BreakLines(const TtfLibrary& ttf, TTF_Font* font, std::string_view text, int wrapPx) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets a trailing newline yield its last, empty line: "a\n" gives "a" and "". Even empty
  // text gives one line, which Rasterise relies on when it computes lines.size() - 1.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (wrapPx <= 0) {
      lines.emplace_back(paragraph);
    } else {
      std::string line;
      std::size_t i = 0;
      while (i <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', i);
        if (space == std::string_view::npos) space = paragraph.size();
        std::string_view word = paragraph.substr(i, space - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // Greedy fill: a word joins the line while the joined text still fits. An empty line takes
        // its word whatever the width, so an overlong word cannot loop or leave a blank line
        // before it.
        if (!line.empty() && LineWidth(ttf, font, candidate) > wrapPx) {
          lines.push_back(std::move(line));
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        // Steps past the space. After the last word, space equals the paragraph's size, so i ends
        // one beyond it and the loop stops.
        i = space + 1;
      }
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t maxEntries, std::size_t budgetBytes)
    : _renderer(renderer), _fonts(fonts), _maxEntries(maxEntries), _budget(budgetBytes) {}

// Has to run while the SDL renderer still exists, because SDL frees a renderer's textures along
// with it.
TextCache::~TextCache() { Clear(); }

// Pointers handed out by Get are dead after this. The frame and render counters carry on.
void TextCache::Clear() {
  for (auto& [key, e] : _entries) {
    if (e.Block.Glyphs) SDL_DestroyTexture(e.Block.Glyphs);
    if (e.Block.Silhouette) SDL_DestroyTexture(e.Block.Silhouette);
  }
  _entries.clear();
  _families.clear();
  _lru.clear();
  _bytes = 0;
}

// The fill's alpha is left out because it is applied when drawing, while the outline's alpha is
// kept because it is baked into the pixels. Without an outline its colour is written as zeros, so
// styles differing only in that unused colour share a block. The text goes last, so bars inside it
// cannot be mistaken for field separators. Bold white "Play" at 24 px, neither outlined nor
// wrapped, starts 24|1|ffffff|0|00000000|0| and then has the alignment's number, a bar and the
// text.
void TextCache::KeyInto(std::string& key, std::string_view utf8, const TextStyle& style, int wrapWidthPx) {
  const SDL_Color fill = sdl::ToSdl(style.Fill);
  const int outline = OutlinePx(style);
  const SDL_Color oc = outline > 0 ? sdl::ToSdl(style.Outline) : SDL_Color{0, 0, 0, 0};
  key.clear();
  fmt::format_to(std::back_inserter(key), "{}|{}|{:02x}{:02x}{:02x}|{}|{:02x}{:02x}{:02x}{:02x}|{}|{}|", SizePx(style),
                 style.Bold ? 1 : 0, fill.r, fill.g, fill.b, outline, oc.r, oc.g, oc.b, oc.a, wrapWidthPx,
                 static_cast<int>(style.Align));
  key.append(utf8);
}

// Returns a surface the caller must release, or null without a face or when the fill cannot be
// rendered. With white, fill and outline are both drawn white, giving the silhouette the same
// shape as the glyphs.
SDL_Surface* TextCache::Rasterise(std::string_view utf8, const TextStyle& style, int wrapWidthPx, bool white,
                                  float& visualTop, float& visualBottom) {
  const int px = SizePx(style);
  const int outline = OutlinePx(style);
  const FontCache::Face* face = _fonts.Get(px, style.Bold, 0);
  if (!face) return nullptr;
  // Without an outline face the text is still drawn, just with its fill alone.
  const FontCache::Face* outlineFace = outline > 0 ? _fonts.Get(px, style.Bold, outline) : nullptr;
  const TtfLibrary& ttf = *_fonts.Library();  // open: the faces came from it

  const std::vector<std::string> lines = BreakLines(ttf, face->Font, utf8, wrapWidthPx);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i].empty() ? std::string(" ") : lines[i];  // keeps blank lines' height
  }
  const int align = style.Align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                    : style.Align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_CENTER;
  const SDL_Color whiteColor{255, 255, 255, 255};
  SDL_Color fill = sdl::ToSdl(style.Fill);
  fill.a = 255;  // the fill's alpha is applied when drawing, so a fade re-renders nothing

  // Alignment is a setting of the font, and faces come from a shared cache, so it is set before
  // each render; otherwise the last text's alignment would carry over.
  ttf.SetFontWrappedAlign(face->Font, align);
  // Wrap width 0 makes SDL_ttf break only at newlines, which keeps the lines BreakLines chose.
  SDL_Surface* surface = ttf.RenderUTF8_Blended_Wrapped(face->Font, joined.c_str(), white ? whiteColor : fill, 0);
  if (!surface) {
    Log::Warning("Text '{}' not drawn: {}", utf8, SDL_GetError());
    return nullptr;
  }
  int offY = 0;
  if (outlineFace) {
    ttf.SetFontWrappedAlign(outlineFace->Font, align);
    SDL_Surface* back = ttf.RenderUTF8_Blended_Wrapped(outlineFace->Font, joined.c_str(),
                                                       white ? whiteColor : sdl::ToSdl(style.Outline), 0);
    if (back) {
      // Centres the fill on the larger outline: a 100x30 fill on a 104x34 outline lands at 2, 2.
      // The vertical offset is kept because the visual edges below are measured from the outline's
      // top.
      SDL_Rect at{(back->w - surface->w) / 2, (back->h - surface->h) / 2, surface->w, surface->h};
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(surface, nullptr, back, &at);
      offY = at.y;
      SDL_FreeSurface(surface);
      surface = back;
    }
  }
  // The first baseline lies Ascent below the fill's top and capitals rise CapHeight above it. With
  // offset 2, ascent 20 and capitals of 14 the top is 8; three lines with a skip of 26 put the
  // bottom at 2 + 2 * 26 + 20 = 74.
  visualTop = static_cast<float>(offY + face->Ascent - face->CapHeight);
  visualBottom = static_cast<float>(offY + static_cast<int>(lines.size() - 1) * face->LineSkip + face->Ascent);
  return surface;
}

// Makes one texture per call, so a block with a shadow takes two calls. On failure the entry is
// left as it was, which lets the caller keep glyphs it already has.
bool TextCache::Render(std::string_view key, std::string_view utf8, const TextStyle& style, int wrapWidthPx, bool white,
                       Entry& entry) {
  // The first frame's text (the logo's title) comes from the disk cache when an earlier run
  // kept it: a start that finds it there opens no font and no text renderer before the
  // first frame is shown.
  std::optional<std::uint64_t> fontDigest;
  std::string diskKey;
  // Frame 0, before the first BeginFrame, passes this test too. Without a digest diskKey stays
  // empty, which turns off both the read and the store below.
  if (_disk && _frame <= DiskFrames && (fontDigest = _fonts.Digest(style.Bold))) {
    diskKey.assign(key);
    if (white) diskKey += "|silhouette";
  }
  float visualTop = 0.0f, visualBottom = 0.0f;
  SDL_Surface* surface = nullptr;
  if (!diskKey.empty()) surface = _disk->LoadText(diskKey, *fontDigest, visualTop, visualBottom);
  if (!surface) {
    surface = Rasterise(utf8, style, wrapWidthPx, white, visualTop, visualBottom);
    if (!surface) return false;
    if (!diskKey.empty()) {
      // Kept as ARGB8888, the disk cache's pixels (SDL_ttf's blended text already is).
      SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) _disk->StoreText(diskKey, *fontDigest, argb, visualTop, visualBottom);
      // Only a converted copy is freed here; the surface itself is still needed for the texture. A
      // failed conversion merely skips the store.
      if (argb && argb != surface) SDL_FreeSurface(argb);
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  // The size is read before the surface is released, and the release comes before the texture
  // check so that a failed upload leaks nothing.
  const int w = surface->w, h = surface->h;
  ArtDiskCache::Release(surface);  // read back or rendered
  if (!texture) {
    Log::Warning("Text '{}' not drawn: {}", utf8, SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when drawn from another size
  // Counts textures, including those read from disk: a block with its silhouette adds 2.
  ++_renders;

  Rendered& block = entry.Block;
  (white ? block.Silhouette : block.Glyphs) = texture;
  block.W = w;
  block.H = h;
  block.VisualTop = visualTop;
  block.VisualBottom = visualBottom;
  // Four bytes a pixel, added rather than assigned because the silhouette's call comes on top of
  // the glyphs': 100x30 costs 12000 bytes, 24000 with both.
  entry.Bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  return true;
}

// The key without its size. Outline thickness and wrap width shrink to yes or no, since they may
// change along with the size while a text scales; exact values would put each step in a family of
// its own.
std::string TextCache::FamilyOf(std::string_view utf8, const TextStyle& style, int wrapWidthPx) {
  const SDL_Color fill = sdl::ToSdl(style.Fill);
  const SDL_Color oc = OutlinePx(style) > 0 ? sdl::ToSdl(style.Outline) : SDL_Color{0, 0, 0, 0};
  std::string family = fmt::format("{}|{:02x}{:02x}{:02x}|{}|{:02x}{:02x}{:02x}{:02x}|{}|{}|", style.Bold ? 1 : 0,
                                   fill.r, fill.g, fill.b, OutlinePx(style) > 0 ? 1 : 0, oc.r, oc.g, oc.b, oc.a,
                                   wrapWidthPx > 0 ? 1 : 0, static_cast<int>(style.Align));
  family.append(utf8);
  return family;
}

// With 20, 30 and 40 rendered, a request for 28 gets 30 at scale 28/30, and one for 50 gets 40 at
// scale 1.25. Failed entries, and those lacking a wanted silhouette, are passed over. drawScale
// must not be null here.
const TextCache::Rendered* TextCache::Nearest(Family& family, int sizePx, bool withSilhouette, float* drawScale) {
  const Entry* best = nullptr;
  for (const std::string& key : family.Keys) {
    auto it = _entries.find(key);
    if (it == _entries.end() || !it->second.Block.Glyphs) continue;
    const Entry& e = it->second;
    if (withSilhouette && !e.Block.Silhouette) continue;
    // The smallest at least as large (scaling down looks better), else the largest.
    const bool covers = e.SizePx >= sizePx;
    const bool bestCovers = best && best->SizePx >= sizePx;
    if (!best || (covers && (!bestCovers || e.SizePx < best->SizePx)) ||
        (!covers && !bestCovers && e.SizePx > best->SizePx))
      best = &e;
  }
  if (!best) return nullptr;
  Entry& e = const_cast<Entry&>(*best);
  // Marks the lent block as drawn in this frame, so Evict will not destroy it while it is in use.
  e.LastFrame = _frame;
  // Splicing relinks the node without copying it, so the iterator stored in the entry stays valid.
  if (e.Lru != _lru.begin()) _lru.splice(_lru.begin(), _lru, e.Lru);
  *drawScale = static_cast<float>(sizePx) / static_cast<float>(e.SizePx);
  return &e.Block;
}

// Beyond empty text and a missing font, null also means a failed render. A block can come back
// without its silhouette even when one was asked for, if only that render failed, so callers must
// check it.
const TextCache::Rendered* TextCache::Get(std::string_view utf8, const TextStyle& style, int wrapWidthPx,
                                          bool withSilhouette, float* drawScale) {
  if (drawScale) *drawScale = 1.0f;
  if (utf8.empty()) return nullptr;
  KeyInto(_key, utf8, style, wrapWidthPx);  // every text of every drawn frame: a kept buffer
  if (auto it = _entries.find(_key); it != _entries.end()) {
    Entry& e = it->second;
    e.LastFrame = _frame;
    if (e.Lru != _lru.begin()) _lru.splice(_lru.begin(), _lru, e.Lru);
    // The block was first made without a shadow. Only the bytes the silhouette adds go onto the
    // total, and a failure adds none.
    if (withSilhouette && !e.Block.Silhouette && e.Block.Glyphs) {
      const std::size_t before = e.Bytes;
      Render(it->first, utf8, style, wrapWidthPx, true, e);
      _bytes += e.Bytes - before;
    }
    return e.Block.Glyphs ? &e.Block : nullptr;
  }

  std::string key = _key;
  std::string familyKey = FamilyOf(utf8, style, wrapWidthPx);
  Family& family = _families[familyKey];
  if (drawScale) {
    // A new size within a few frames of another new size: the text is scaling. A size asked for
    // in each of the last few frames has settled (an easing animation holds a size for a frame
    // or two before it moves on).
    constexpr std::uint64_t GapFrames = 4, SettleFrames = 4;
    // The strict < keeps two sizes of one text first drawn in the same frame from passing for an
    // animation. The second test covers further sizes asked for in a frame already found to be
    // animating.
    const bool animating =
        family.HadNewSize && ((family.NewSizeFrame < _frame && _frame - family.NewSizeFrame <= GapFrames) ||
                              family.AnimatingFrame == _frame);
    // A size first missed in frame 10 and again in 11, 12 and 13 is lent from a neighbour; in
    // frame 14 the run is 4 frames long, so it counts as settled and is rendered.
    const bool held = family.LastMissKey == key && family.LastMissFrame + 1 == _frame;
    if (!held) family.MissRunStart = _frame;
    const bool settled = held && _frame - family.MissRunStart >= SettleFrames;
    family.HadNewSize = true;
    family.NewSizeFrame = _frame;
    family.LastMissKey = key;
    family.LastMissFrame = _frame;
    if (animating && !settled) {
      family.AnimatingFrame = _frame;
      // With no usable size in the family this falls through, and the text is rendered exactly at
      // scale 1.
      if (const Rendered* near = Nearest(family, SizePx(style), withSilhouette, drawScale)) return near;
    }
  }

  Entry entry;
  entry.Family = familyKey;
  entry.SizePx = SizePx(style);
  // A failed render is kept as an empty entry: it is reported once, not every frame.
  if (Render(key, utf8, style, wrapWidthPx, false, entry) && withSilhouette)
    Render(key, utf8, style, wrapWidthPx, true, entry);
  // Copied here because the key is moved into the map below.
  _lru.push_front(key);
  entry.FirstFrame = entry.LastFrame = _frame;
  entry.Lru = _lru.begin();
  _bytes += entry.Bytes;
  auto [it, inserted] = _entries.emplace(std::move(key), std::move(entry));
  // Must precede the eviction below: Drop erases a family whose key list runs empty, and this key
  // keeps the family alive.
  family.Keys.push_back(it->first);
  ReleaseLeftBehind(it->second.Bytes, it->first);
  Evict(it->first);
  return it->second.Block.Glyphs ? &it->second.Block : nullptr;
}

// One unwrapped line is measured from the font, plus the outline on both sides: 100x30 with
// outline 2 gives 104x34. Other text goes through Get, so it is rendered and cached at its exact
// size, and blocks returned earlier may be dropped.
Vec2 TextCache::Measure(std::string_view utf8, const TextStyle& style, int wrapWidthPx) {
  if (utf8.empty()) return {};
  if (wrapWidthPx <= 0 && utf8.find('\n') == std::string_view::npos) {
    const FontCache::Face* face = _fonts.Get(SizePx(style), style.Bold, 0);
    if (!face) return {};
    const int outline = OutlinePx(style);
    int w = 0, h = 0;
    if (_fonts.Library()->SizeUTF8(face->Font, std::string(utf8).c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w + 2 * outline), static_cast<float>(face->Height + 2 * outline)};
  }
  const Rendered* r = Get(utf8, style, wrapWidthPx, false);
  return r ? Vec2{static_cast<float>(r->W), static_cast<float>(r->H)} : Vec2{};
}

// Passes on only the frame number; left-behind blocks make way later, as Get renders new ones.
void TextCache::LeaveScreen() {
  _screenChange.Leave(_frame);
  _fonts.LeaveScreen();
}

// Both callbacks use the lookup unchecked, which holds because each key in the recency list has an
// entry.
void TextCache::ReleaseLeftBehind(std::size_t bytes, const std::string& keep) {
  _screenChange.MakeRoom(
      _lru, _frame, bytes, keep, [this](const std::string& key) -> const Entry& { return _entries.find(key)->second; },
      [this](const std::string& key) { Drop(_entries.find(key)); });
}

// Goes from the least recently drawn towards the newest until both limits are met. Blocks of the
// current frame are skipped, so the cache can stay over its limits until the next BeginFrame.
void TextCache::Evict(const std::string& keep) {
  auto it = _lru.end();
  while ((_entries.size() > _maxEntries || _bytes > _budget) && it != _lru.begin()) {
    --it;
    if (*it == keep) continue;
    auto entry = _entries.find(*it);
    if (entry->second.LastFrame == _frame) continue;  // drawn in this frame: still in use
    // Drop erases the list node at it, so its successor is taken first; the next --it then lands
    // on the node before the erased one.
    auto next = std::next(it);
    Drop(entry);
    it = next;
  }
}

// The entry is erased last, since the family's name, the key and the list iterator are all read
// from it. Losing its last size also makes a family forget its animation history.
void TextCache::Drop(std::unordered_map<std::string, Entry>::iterator it) {
  Entry& e = it->second;
  if (auto f = _families.find(e.Family); f != _families.end()) {
    std::erase(f->second.Keys, it->first);
    if (f->second.Keys.empty()) _families.erase(f);
  }
  if (e.Block.Glyphs) SDL_DestroyTexture(e.Block.Glyphs);
  if (e.Block.Silhouette) SDL_DestroyTexture(e.Block.Silhouette);
  _bytes -= e.Bytes;
  _lru.erase(e.Lru);
  _entries.erase(it);
}

void TextCache::BeginFrame() {
  ++_frame;
  // Runs after the increment, so no block counts as drawn in the current frame and each one may
  // go. The empty keep matches nothing, as every key starts with a size.
  if (_entries.size() > _maxEntries || _bytes > _budget) Evict({});  // what the last frame needed beyond
  _fonts.BeginFrame();
  IdleEviction::DropIdle(
      _lru, _frame, PassingFrames,
      [this](const std::string& key) -> const Entry& { return _entries.find(key)->second; },
      [this](const std::string& key) { Drop(_entries.find(key)); });
}

}  // namespace bw
