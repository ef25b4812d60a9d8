#pragma once
// Images as textures, one per (path, pixel width, pixel height). An SVG is rasterised at
// exactly the size it is drawn (stretched to it, so it is crisp at every screen size); a PNG
// is decoded once and scaled. Least recently used textures are dropped beyond a byte budget,
// never one drawn in the frame going on (a renderer may hold it until the frame is shown).
//
// Animated sizes (a popup scaling in) would rasterise every frame. When an image asks for a
// new size in the frame right after another new size (or within a few frames:
// SetAnimationFrames), it is taken to be animating: the nearest texture of that image is
// scaled instead, until a size is asked for in two frames (it settled) and is rasterised. New
// sizes within one frame (a picture showing an image at several sizes, a first frame, a
// screenshot) are always rasterised.
//
// A texture not drawn in the last IdleFrames drawn frames is dropped, one drawn in a single
// frame only (a size an animation passed through) after LeftBehindFrames, and of the rest not
// drawn for LeftBehindFrames (the art of a screen left behind) only the most recent
// IdleBudgetBytes are kept; the cache then holds about what the screens on show draw. Coming
// back to a screen rasterises its art again.
//
// With SetLetsEarlierSizesGo (a window), sizes drawn in a single frame go after PassingFrames,
// and when an image's new size is made, its other large sizes (LargeBytes) not drawn in that
// frame go at once: a popup whose scaling settled at a size for a few frames and then at the
// next does not hold both. Frames of an animation drawn from the nearest size then may be
// drawn from another one than with every size kept.
//
// When the game leaves a screen for another (LeaveScreen), the art the next screen
// rasterises takes the place of art only the screen left behind drew, least recently drawn
// first, before it is made: the two screens' art is not held at once. Art both draw stays.
//
// With an ArtDiskCache, SVG art rasterised once is read back from disk in later runs.
//
// A missing or broken file is logged once per path and draws nothing; it never crashes.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/IdleEviction.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bw {

class ArtDiskCache;
class Resources;

class TextureCache final {
 public:
  static constexpr std::size_t DefaultBudgetBytes = std::size_t{128} << 20;
  static constexpr std::uint64_t IdleFrames = IdleEviction::IdleFrames;
  static constexpr std::uint64_t PassingFrames = IdleEviction::PassingFrames;
  static constexpr std::uint64_t LeftBehindFrames = IdleEviction::LeftBehindFrames;
  static constexpr std::size_t LargeBytes = std::size_t{128} << 10;
  static constexpr std::size_t IdleBudgetBytes = IdleEviction::IdleBudgetBytes;

  // Neither is owned; both must outlive the cache.
  TextureCache(SDL_Renderer* renderer, const Resources& resources, std::size_t budgetBytes = DefaultBudgetBytes);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of relPath (under data/) for a draw of widthPx x heightPx pixels: exactly that
  // size, or the nearest one of the same image while the size is new (see above). Null when
  // the file is missing or broken, or the size is empty or larger than the renderer allows.
  // Valid until the next call.
  SDL_Texture* Get(std::string_view relPath, int widthPx, int heightPx);
  // As Get, but always exactly that size (rasterised now when needed).
  SDL_Texture* GetExact(std::string_view relPath, int widthPx, int heightPx);
  // Whether the image is one colour all over at every size: an SVG of a single rect without
  // corners or stroke covering its whole viewBox with a plain fill (the popups' dim). Any
  // part of its raster then has the same pixels as any other part of that width.
  bool IsFlat(std::string_view relPath);
  // As GetExact, for art an ambient loop draws (a glow breathing): it passes through the same
  // sizes each time round, so a size drawn in one frame is kept like art drawn in many.
  SDL_Texture* GetLooping(std::string_view relPath, int widthPx, int heightPx);

  // The renderer calls this once per frame (frames tell a steady size from an animated one).
  // Textures left undrawn long enough (see above) are dropped here.
  void BeginFrame();
  // The screen on show is being left: what is drawn from the next frame on is the next one's.
  void LeaveScreen();

  // Art rasterised is kept there for later runs, and looked for there before rasterising.
  // Not owned; null = none (headless runs and tests).
  void SetDiskCache(ArtDiskCache* disk) { _disk = disk; }

  // How animations are told apart: a new size within gapFrames of another new size of the
  // image is taken to be animating, and a size asked for in each of settleFrames frames in a row
  // has settled. 1 and 1 by default (the frame right after; asked for in an earlier frame).
  // A window sets more: at its pixels an easing animation's size often holds for a few frames
  // before it moves on, and every size it held would be rasterised.
  void SetAnimationFrames(std::uint64_t gapFrames, std::uint64_t settleFrames) {
    _animationGap = gapFrames;
    _settleFrames = settleFrames;
  }
  // Off by default (headless frames and screenshots draw from every size kept as ever).
  void SetLetsEarlierSizesGo(bool on) { _earlierSizesGo = on; }

  void SetBudgetBytes(std::size_t bytes);
  std::size_t BudgetBytes() const { return _budget; }
  std::size_t Bytes() const { return _bytes; }
  std::size_t Count() const { return _entries.size(); }
  bool Contains(std::string_view relPath, int widthPx, int heightPx) const;
  std::uint64_t Rasterisations() const { return _rasterisations; }  // textures made so far
  void Clear();                                                     // drops every texture (the decoded sources stay)
  // The largest part found opaque in the middle of the texture (in texture pixels), which can
  // be copied without blending; null when there is none worth it. Equal to the whole texture
  // when every pixel is opaque.
  struct PixelRect {
    int X = 0, Y = 0, W = 0, H = 0;
  };
  const PixelRect* OpaqueInner(SDL_Texture* texture) const {
    auto it = _opaque.find(texture);
    return it == _opaque.end() ? nullptr : &it->second;
  }

 private:
  struct Source;
  struct Entry {
    SDL_Texture* Texture = nullptr;
    std::size_t Bytes = 0;
    std::string Path;
    int W = 0, H = 0;
    std::uint64_t FirstFrame = 0;  // the frame it was made in
    std::uint64_t LastFrame = 0;   // the last frame it was asked for
    bool Looping = false;          // a size an ambient loop passes through each time round
    std::list<std::string>::iterator Lru;
  };
  struct SizeSeen {
    int W = 0, H = 0;
    std::uint64_t Frame = 0;      // the first frame it was asked for
    std::uint64_t LastFrame = 0;  // the last
  };

  Source* FindSource(std::string_view relPath);
  SDL_Texture* Make(Source& source, const std::string& key, std::string_view relPath, int w, int h);
  SDL_Texture* Nearest(std::string_view relPath, int w, int h);
  void Touch(Entry& entry);
  void EvictBeyondBudget(const std::string& keep);
  void MakeRoom(Source& source, std::string_view relPath, std::size_t bytes);
  void Remove(std::unordered_map<std::string, Entry>::iterator it);
  std::unordered_map<SDL_Texture*, PixelRect> _opaque;
  bool LooksAnimated(Source& source, int w, int h);

  SDL_Renderer* _renderer;
  const Resources& _resources;
  ArtDiskCache* _disk = nullptr;
  std::size_t _budget;
  std::size_t _bytes = 0;
  int _maxSide = 8192;
  std::uint64_t _frame = 0;
  std::uint64_t _rasterisations = 0;
  std::uint64_t _animationGap = 1;
  std::uint64_t _settleFrames = 1;
  bool _earlierSizesGo = false;
  IdleEviction::ScreenChange _screenChange;
  std::unordered_map<std::string, Entry> _entries;  // key: path '|' w 'x' h
  std::string _key;                                 // Get's key, built here
  std::list<std::string> _lru;                      // most recent first
  std::map<std::string, std::unique_ptr<Source>, std::less<>> _sources;
  unsigned _generation = 0;  // of the resources' art the sources were read at
};

}  // namespace bw
