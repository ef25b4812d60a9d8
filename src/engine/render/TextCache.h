#pragma once
// Rendered text as textures, keyed by the text and everything that shapes its pixels (size,
// weight, fill colour, outline, wrap width, line alignment). A label drawn every frame costs
// one texture copy; a fade (fill alpha) or a shadow changes no key. Least recently used
// entries are dropped beyond a count and a byte budget (counters counting up make many), never
// one drawn in the frame going on.
// Like the texture cache's art, a block not drawn for IdleFrames drawn frames is dropped, one
// drawn in a single frame only (text scaling in with its popup, a step of a fade) after
// PassingFrames, and of the rest not drawn for LeftBehindFrames only the most recent
// IdleBudgetBytes are kept. Fonts not used for a while are closed (FontCache::BeginFrame).
// When the game leaves a screen for another (LeaveScreen), each block the next screen renders
// takes the place of blocks only the screen left behind drew, least recently drawn first.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/render/IdleEviction.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bw {

class ArtDiskCache;
class FontCache;

class TextCache final {
 public:
  // A rendered block of text. Sizes and offsets are pixels from its top-left corner.
  struct Rendered {
    SDL_Texture* Glyphs = nullptr;      // fill over outline, fully opaque colours
    SDL_Texture* Silhouette = nullptr;  // the same shape in white (shadows); made when asked for
    int W = 0, H = 0;
    float VisualTop = 0.0f;     // top of the first line's capitals
    float VisualBottom = 0.0f;  // the last line's baseline
  };

  static constexpr std::size_t DefaultMaxEntries = 512;
  static constexpr std::size_t DefaultBudgetBytes = std::size_t{48} << 20;
  static constexpr std::uint64_t IdleFrames = IdleEviction::IdleFrames;
  static constexpr std::uint64_t PassingFrames = IdleEviction::PassingFrames;
  static constexpr std::uint64_t LeftBehindFrames = IdleEviction::LeftBehindFrames;
  static constexpr std::size_t IdleBudgetBytes = IdleEviction::IdleBudgetBytes;

  // Not owned; both must outlive the cache.
  TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t maxEntries = DefaultMaxEntries,
            std::size_t budgetBytes = DefaultBudgetBytes);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // wrapWidthPx 0: lines break only at '\n'. Null for empty text or without a font.
  // Valid until the next Get.
  //
  // With drawScale, a text whose size animates (a new size asked for within a few frames of
  // another new size of the same text and look: text scaling in with its popup) is given the
  // nearest size already rendered instead, and *drawScale says how much larger to draw it; a
  // size asked for in a few frames in a row (it settled) or in a frame of its own is rendered.
  // Without it every size is rendered exactly.
  const Rendered* Get(std::string_view utf8, const TextStyle& style, int wrapWidthPx, bool withSilhouette,
                      float* drawScale = nullptr);
  // The block's size in pixels without rendering it when it is one unwrapped line.
  Vec2 Measure(std::string_view utf8, const TextStyle& style, int wrapWidthPx);

  // Where the text of the first DiskFrames drawn frames is kept between runs (not owned; null:
  // nowhere). Later text is not: counters and scores would only wear the disk.
  void SetDiskCache(ArtDiskCache* disk) { _disk = disk; }
  static constexpr std::uint64_t DiskFrames = 1;

  std::size_t Count() const { return _entries.size(); }
  std::size_t Bytes() const { return _bytes; }
  std::uint64_t Renders() const { return _renders; }  // blocks rendered so far (cache misses)
  void Clear();
  // The renderer calls this once per drawn frame; idle blocks and fonts are dropped here.
  void BeginFrame();
  // The screen on show is being left: what is drawn from the next frame on is the next one's.
  void LeaveScreen();

 private:
  struct Entry {
    Rendered Block;
    std::size_t Bytes = 0;
    std::uint64_t FirstFrame = 0, LastFrame = 0;  // made in, last drawn in
    std::list<std::string>::iterator Lru;
    std::string Family;  // the text and its look but for its size
    int SizePx = 0;
  };
  // The sizes of one text and look rendered so far, and when new sizes were asked for.
  struct Family {
    std::vector<std::string> Keys;  // of entries
    std::uint64_t NewSizeFrame = 0;
    bool HadNewSize = false;
    std::uint64_t AnimatingFrame = UINT64_MAX;
    std::string LastMissKey;  // the last size asked for that was not there, when, and since
    std::uint64_t LastMissFrame = 0;
    std::uint64_t MissRunStart = 0;
  };

  static void KeyInto(std::string& key, std::string_view utf8, const TextStyle& style, int wrapWidthPx);
  static std::string FamilyOf(std::string_view utf8, const TextStyle& style, int wrapWidthPx);
  const Rendered* Nearest(Family& family, int sizePx, bool withSilhouette, float* drawScale);
  // Renders (or reads back) the block of `key` into the entry: its glyphs, or with `white`
  // its silhouette.
  bool Render(std::string_view key, std::string_view utf8, const TextStyle& style, int wrapWidthPx, bool white,
              Entry& entry);
  SDL_Surface* Rasterise(std::string_view utf8, const TextStyle& style, int wrapWidthPx, bool white, float& visualTop,
                         float& visualBottom);
  void Evict(const std::string& keep);
  void ReleaseLeftBehind(std::size_t bytes, const std::string& keep);
  void Drop(std::unordered_map<std::string, Entry>::iterator it);

  SDL_Renderer* _renderer;
  FontCache& _fonts;
  ArtDiskCache* _disk = nullptr;
  std::size_t _maxEntries;
  std::size_t _budget;
  std::size_t _bytes = 0;
  std::uint64_t _renders = 0;
  std::uint64_t _frame = 0;
  IdleEviction::ScreenChange _screenChange;
  std::unordered_map<std::string, Entry> _entries;
  std::unordered_map<std::string, Family> _families;
  std::string _key;             // Get's key, built here
  std::list<std::string> _lru;  // most recent first
};

}  // namespace bw
