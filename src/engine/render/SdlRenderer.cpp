#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/FontCache.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/SdlUtil.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WordHash.h"

namespace bw {

namespace {

constexpr SDL_Color Backdrop{12, 10, 28, 255};  // the window around the letterboxed screen
constexpr int MaxDiscDiameter = 64;             // pixels; larger circles are drawn as triangles
// Calls looked ahead in the shown frame for one of the recorded frame (the calls between
// them went away); beyond that a call counts as new.
constexpr std::size_t LookAhead = 48;
constexpr std::size_t MaxDamageRects = 16;  // more are drawn as their bounding box

// A drawn size in whole pixels: rounded up, with a little slack so 172.0001 stays 172.
int WholePixels(float size) { return std::max(1, static_cast<int>(std::ceil(size - 0.01f))); }

template <class Box>
bool Overlaps(float x0, float y0, float x1, float y1, const Box& b) {
  return x1 > static_cast<float>(b.X0) && y1 > static_cast<float>(b.Y0) && x0 < static_cast<float>(b.X1) &&
         y0 < static_cast<float>(b.Y1);
}

template <class Box>
Box Intersect(const Box& a, const Box& b) {
  return Box{std::max(a.X0, b.X0), std::max(a.Y0, b.Y0), std::min(a.X1, b.X1), std::min(a.Y1, b.Y1)};
}

template <class Box>
Box Union(const Box& a, const Box& b) {
  return Box{std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

template <class Box>
std::int64_t Area(const Box& b) {
  return b.Empty() ? 0 : static_cast<std::int64_t>(b.X1 - b.X0) * (b.Y1 - b.Y0);
}

template <class Box>
SDL_Rect ToSdlRect(const Box& b) {
  return SDL_Rect{b.X0, b.Y0, b.X1 - b.X0, b.Y1 - b.Y0};
}

// The pixels a float rect can touch, with a pixel of slack for the renderer's rounding.
template <class Box>
Box Around(float x0, float y0, float x1, float y1) {
  return Box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
             static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

// Damaged parts close enough to be drawn as one: overlapping, or their bounding box barely
// larger than the two.
template <class Box>
void MergeDamage(std::vector<Box>& rects) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < rects.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const Box u = Union(rects[a], rects[b]);
        if (!Intersect(rects[a], rects[b]).Empty() || Area(u) * 4 <= (Area(rects[a]) + Area(rects[b])) * 5) {
          rects[a] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
          break;
        }
      }
  }
  if (rects.size() > MaxDamageRects) {
    Box all = rects[0];
    for (const Box& r : rects) all = Union(all, r);
    rects.assign(1, all);
  }
}

// Sums up the values that shape a call's pixels on the target (as FrameDigest does for calls).
class TargetKey {
 public:
  template <class T>
  TargetKey& Add(const T& value) {
    static_assert(sizeof(T) <= 8);
    std::uint64_t word = 0;
    std::memcpy(&word, &value, sizeof(T));
    _hash = wordhash::Mix(_hash, word);
    return *this;
  }
  TargetKey& Add(std::string_view text) {
    Add(text.size());
    _hash = wordhash::MixBytes(_hash, text.data(), text.size());
    return *this;
  }
  std::uint64_t Value() const { return _hash; }

 private:
  std::uint64_t _hash = wordhash::Seed;
};

SDL_Vertex Vertex(float x, float y, SDL_Color c, float u = 0.0f, float v = 0.0f) {
  SDL_Vertex vx;
  vx.position = SDL_FPoint{x, y};
  vx.color = c;
  vx.tex_coord = SDL_FPoint{u, v};
  return vx;
}

}  // namespace

SdlRenderer::SdlRenderer(Screen screen, const Resources& resources)
    : _screen(screen),
      _resources(resources),
      _frame(std::make_unique<DrawList>(*this)),
      _shown(std::make_unique<DrawList>(*this)) {}

SdlRenderer::~SdlRenderer() {
  for (SDL_Texture* t : _discs)
    if (t) SDL_DestroyTexture(t);
  _texts.reset();
  _textures.reset();
  _fonts.reset();
  if (_renderer && _ownsRenderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

void SdlRenderer::MakeCaches() {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _fonts = std::make_unique<FontCache>(FontCache::DefaultFolders(_resources));
  _textures = std::make_unique<TextureCache>(_renderer, _resources);
  _texts = std::make_unique<TextCache>(_renderer, *_fonts);
  UpdateView();
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(Screen screen, const Resources& resources) {
  if (screen.Width <= 0 || screen.Height <= 0) {
    Log::Error("Renderer: the screen {}x{} has no pixels", screen.Width, screen.Height);
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(screen, resources));
  r->_surface = SDL_CreateRGBSurfaceWithFormat(0, screen.Width, screen.Height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!r->_surface) {
    Log::Error("Renderer: no {}x{} offscreen image ({})", screen.Width, screen.Height, SDL_GetError());
    return nullptr;
  }
  r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
  if (!r->_renderer) {
    Log::Error("Renderer: no software renderer ({})", SDL_GetError());
    return nullptr;
  }
  r->_keepsPixels = true;
  r->MakeCaches();
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, Screen screen,
                                                          const Resources& resources) {
  if (!window) {
    Log::Error("Renderer: no window to draw in");
    return nullptr;
  }
  if (screen.Width <= 0 || screen.Height <= 0) {
    Log::Error("Renderer: the screen {}x{} has no pixels", screen.Width, screen.Height);
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(screen, resources));
  r->_window = window;
  if (SDL_Renderer* existing = SDL_GetRenderer(window)) {
    r->_renderer = existing;
    r->_ownsRenderer = false;
  } else {
    r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->_renderer) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r->_renderer) {
    Log::Error("Renderer: no renderer for the window ({})", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->_renderer, &info) == 0) {
    Log::Info("Renderer: {} for the window", info.name);
    // SDL's software renderer draws into the window's own pixels, which stay between frames;
    // a GPU's back buffer is undefined once shown.
    r->_keepsPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  r->MakeCaches();
  // At the window's pixels an easing animation holds each size for a frame or two: art that
  // animates is drawn from the nearest size until its size has held for four frames.
  r->_textures->SetAnimationFrames(4, 4);
  // Then every size it held for four frames is rasterised: each one lets the last one go.
  r->_textures->SetLetsEarlierSizesGo(true);
  return r;
}

bool SdlRenderer::SetVSync(bool on) {
  if (!_window || !_renderer) return false;
  if (SDL_RenderSetVSync(_renderer, on ? 1 : 0) != 0) {
    Log::Info("Renderer: vertical sync cannot be switched {} ({})", on ? "on" : "off", SDL_GetError());
    return false;
  }
  return true;
}

// ---- where the screen goes ---------------------------------------------------------------

void SdlRenderer::UpdateView() {
  View view;
  if (!_window) {
    view.Box = {0, 0, _screen.Width, _screen.Height};
  } else {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    ow = std::max(1, ow);
    oh = std::max(1, oh);
    view.Box = LetterboxInOutput();
    view.Scale = std::min(static_cast<float>(ow) / static_cast<float>(_screen.Width),
                          static_cast<float>(oh) / static_cast<float>(_screen.Height));
    view.X = static_cast<float>(view.Box.X0);
    view.Y = static_cast<float>(view.Box.Y0);
  }
  if (view == _view) return;
  _view = view;
  ApplyClip();
}

RectF SdlRenderer::ToTarget(const RectF& r) const {
  const float s = _view.Scale;
  return {_view.X + r.X * s, _view.Y + r.Y * s, r.W * s, r.H * s};
}

SdlRenderer::PixelBox SdlRenderer::ClipToTarget(const DrawList::ClipEdges& c) const {
  const float s = _view.Scale;
  return {static_cast<int>(std::lround(_view.X + c.X0 * s)), static_cast<int>(std::lround(_view.Y + c.Y0 * s)),
          static_cast<int>(std::lround(_view.X + c.X1 * s)), static_cast<int>(std::lround(_view.Y + c.Y1 * s))};
}

TextStyle SdlRenderer::ScaledStyle(const TextStyle& style) const {
  const float s = _view.Scale;
  if (s == 1.0f) return style;
  TextStyle scaled = style;
  scaled.SizePx *= s;
  scaled.OutlinePx *= s;
  scaled.ShadowOffset = style.ShadowOffset * s;
  return scaled;
}

void SdlRenderer::LeaveScreen() {
  _textures->LeaveScreen();
  _texts->LeaveScreen();
}

// ---- drawing -----------------------------------------------------------------------------

void SdlRenderer::Clear(Color color) {
  ++_frames;
  _textures->BeginFrame();
  _texts->BeginFrame();
  UpdateView();
  // Kept until something is drawn: a screen whose first draw is an opaque image over all of
  // it (a backdrop) then fills its pixels once instead of twice.
  _pendingClear = color;
  _clearPending = true;
}

void SdlRenderer::FlushClear() {
  if (!_clearPending) return;
  _clearPending = false;
  const SDL_Color c = sdl::ToSdl(_pendingClear);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  if (!_replaying) {
    SDL_RenderClear(_renderer);  // the whole target, whatever the clip
    return;
  }
  // Drawing a part again: clear that part only, whatever clip the first call brought.
  const SDL_Rect part = ToSdlRect(_damage);
  SDL_RenderSetClipRect(_renderer, &part);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(_renderer, &part);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  ApplyClip();
}

void SdlRenderer::FillRect(const RectF& rect, Color color) {
  FlushClear();
  if (_clipEmpty || !(rect.W > 0.0f && rect.H > 0.0f)) return;
  const SDL_Color c = sdl::ToSdl(color);
  const RectF r = ToTarget(rect);
  if (c.a == 0 || !Overlaps(r.X, r.Y, r.X + r.W, r.Y + r.H, Base())) return;
  // Opaque fills skip blending: the software renderer then fills at memset speed.
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  const SDL_FRect f{r.X, r.Y, r.W, r.H};
  SDL_RenderFillRectF(_renderer, &f);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::FillCircle(Vec2 centerPx, float radiusPx, Color color) {
  FlushClear();
  if (_clipEmpty || !(radiusPx > 0.0f)) return;
  const SDL_Color c = sdl::ToSdl(color);
  const Vec2 center{_view.X + centerPx.x * _view.Scale, _view.Y + centerPx.y * _view.Scale};
  const float radius = radiusPx * _view.Scale;
  if (c.a == 0 ||
      !Overlaps(center.x - radius - 1, center.y - radius - 1, center.x + radius + 1, center.y + radius + 1, Base()))
    return;
  // Small circles (particles, dots) are one copy of a ready-made disc: far cheaper than
  // triangles on the software renderer.
  const int diameter = static_cast<int>(std::lround(radius * 2.0f));
  if (diameter <= MaxDiscDiameter) {
    SDL_Texture* disc = Disc(std::max(1, diameter));
    if (!disc) return;
    const int side = std::max(1, diameter) + 2;
    const SDL_Rect dst{static_cast<int>(std::lround(center.x - static_cast<float>(side) * 0.5f)),
                       static_cast<int>(std::lround(center.y - static_cast<float>(side) * 0.5f)), side, side};
    SDL_SetTextureColorMod(disc, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(disc, c.a);
    SDL_RenderCopy(_renderer, disc, nullptr, &dst);
    return;
  }
  // A fan inside, and a one-pixel ring fading to transparent outside it: smooth edges without
  // multisampling, on the software renderer and on the GPU alike.
  const int n = std::clamp(static_cast<int>(std::ceil(radius * 0.75f)), 12, 128);
  const float inner = std::max(0.0f, radius - 0.5f);
  const float outer = radius + 0.5f;
  const SDL_Color clear{c.r, c.g, c.b, 0};
  _vertices.clear();
  _indices.clear();
  _vertices.push_back(Vertex(center.x, center.y, c));
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(n);
    const float dx = std::cos(a), dy = std::sin(a);
    _vertices.push_back(Vertex(center.x + dx * inner, center.y + dy * inner, c));
    _vertices.push_back(Vertex(center.x + dx * outer, center.y + dy * outer, clear));
  }
  for (int i = 0; i < n; ++i) {
    const int in0 = 1 + 2 * i, out0 = in0 + 1;
    const int in1 = 1 + 2 * ((i + 1) % n), out1 = in1 + 1;
    _indices.insert(_indices.end(), {0, in0, in1, in0, out0, out1, in0, out1, in1});
  }
  SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
}

SDL_Texture* SdlRenderer::Disc(int diameterPx) {
  if (_discs.size() <= static_cast<std::size_t>(diameterPx)) _discs.resize(static_cast<std::size_t>(diameterPx) + 1);
  SDL_Texture*& slot = _discs[static_cast<std::size_t>(diameterPx)];
  if (slot) return slot;
  // A one-pixel margin holds the smoothed rim; coverage is the distance to the edge.
  const int side = diameterPx + 2;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float c = static_cast<float>(side) * 0.5f, r = static_cast<float>(diameterPx) * 0.5f;
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < side; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
      const float cover = std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      row[x] = (static_cast<Uint32>(sdl::ToByte(cover)) << 24) | 0x00FFFFFFu;
    }
  }
  slot = SDL_CreateTextureFromSurface(_renderer, s);
  SDL_FreeSurface(s);
  if (slot) SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  return slot;
}

bool SdlRenderer::PlaceImage(const ImageDraw& draw, ImageSpot& spot) const {
  if (draw.Image.empty() || !(draw.Dst.W > 0.0f && draw.Dst.H > 0.0f)) return false;
  if (sdl::ToSdl(draw.Tint).a == 0) return false;
  if (draw.Fill != FillMethod::None && Clamp01(draw.FillAmount) <= 0.0f) return false;

  // Whole pixels, centred on the asked-for rect, so the texture is copied 1:1: crisp, and the
  // software renderer's fastest blit.
  const RectF dst = ToTarget(draw.Dst);
  const int pw = WholePixels(dst.W), ph = WholePixels(dst.H);
  const int x0 = static_cast<int>(std::lround(dst.X + (dst.W - static_cast<float>(pw)) * 0.5f));
  const int y0 = static_cast<int>(std::lround(dst.Y + (dst.H - static_cast<float>(ph)) * 0.5f));
  spot.X0 = x0;
  spot.Y0 = y0;
  spot.W = pw;
  spot.H = ph;
  spot.PivotX = static_cast<float>(x0) + draw.Pivot.x * static_cast<float>(pw);
  spot.PivotY = static_cast<float>(y0) + draw.Pivot.y * static_cast<float>(ph);
  spot.Rotated = std::fmod(draw.Rotation, 360.0f) != 0.0f;
  if (spot.Rotated) {
    // Anything the image can cover when turned about its pivot.
    const float px = spot.PivotX, py = spot.PivotY;
    const float rx = std::max(px - x0, x0 + pw - px), ry = std::max(py - y0, y0 + ph - py);
    const float reach = std::sqrt(rx * rx + ry * ry);
    if (!Overlaps(px - reach, py - reach, px + reach, py + reach, Base())) return false;
    spot.Reach = Around<PixelBox>(px - reach, py - reach, px + reach, py + reach);
    return true;
  }
  if (!Overlaps(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + pw),
                static_cast<float>(y0 + ph), Base()))
    return false;
  spot.Reach = {x0, y0, x0 + pw, y0 + ph};
  return true;
}

void SdlRenderer::DrawImage(const ImageDraw& draw) {
  if (_clipEmpty) return;
  ImageSpot spot;
  if (!PlaceImage(draw, spot)) return;
  SDL_Texture* texture = ImageTexture(draw, spot, false);
  if (!texture) return;
  BlitImage(draw, spot, texture);
}

SDL_Texture* SdlRenderer::ImageTexture(const ImageDraw& draw, ImageSpot& spot, bool looping) {
  const long long bytes = 4LL * spot.W * spot.H;
  spot.Strips = bytes >= FlatStripsFromBytes && spot.H > 2 * FlatStripRows && !spot.Rotated &&
                (draw.Fill == FillMethod::None || Clamp01(draw.FillAmount) >= 1.0f) && _textures->IsFlat(draw.Image);
  if (spot.Strips) return _textures->GetExact(draw.Image, spot.W, FlatStripRows);
  // An ambient loop passes through the same few sizes again and again: each is made once and
  // kept, instead of being scaled from another size every time it swells.
  return looping ? _textures->GetLooping(draw.Image, spot.W, spot.H) : _textures->Get(draw.Image, spot.W, spot.H);
}

void SdlRenderer::BlitImage(const ImageDraw& draw, const ImageSpot& spot, SDL_Texture* texture) {
  const SDL_Color tint = sdl::ToSdl(draw.Tint);
  const float amount = draw.Fill == FillMethod::None ? 1.0f : Clamp01(draw.FillAmount);
  const int x0 = spot.X0, y0 = spot.Y0, pw = spot.W, ph = spot.H;
  if (spot.Strips) {
    FlushClear();
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const PixelBox base = Base();
    for (int y = 0; y < ph; y += FlatStripRows) {
      const int rows = std::min(FlatStripRows, ph - y);
      if (y0 + y >= base.Y1 || y0 + y + rows <= base.Y0) continue;  // clipped away
      const SDL_Rect src{0, 0, pw, rows};
      const SDL_Rect dst{x0, y0 + y, pw, rows};
      SDL_RenderCopy(_renderer, texture, &src, &dst);
    }
    return;
  }
  if (draw.Fill == FillMethod::Radial360 && amount < 1.0f) {
    FlushClear();
    DrawRadial(texture, draw, spot, amount);
    return;
  }
  int tw = pw, th = ph;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);  // another size while it animates
  const float sx = static_cast<float>(tw) / static_cast<float>(pw);
  const float sy = static_cast<float>(th) / static_cast<float>(ph);

  SDL_Rect dst{x0, y0, pw, ph};
  SDL_Rect src{0, 0, tw, th};
  if (draw.Fill == FillMethod::Horizontal && amount < 1.0f) {
    const int shown = static_cast<int>(std::lround(amount * static_cast<float>(pw)));
    if (shown <= 0) return;
    dst.x = draw.Origin == FillOrigin::Start ? x0 : x0 + pw - shown;
    dst.w = shown;
    const int local = dst.x - x0;
    const int srcLocal = draw.FlipX ? pw - local - shown : local;
    src.x = static_cast<int>(std::lround(static_cast<float>(srcLocal) * sx));
    src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(shown) * sx)));
  } else if (draw.Fill == FillMethod::Vertical && amount < 1.0f) {
    const int shown = static_cast<int>(std::lround(amount * static_cast<float>(ph)));
    if (shown <= 0) return;
    dst.y = draw.Origin == FillOrigin::Start ? y0 + ph - shown : y0;  // Start fills from the bottom
    dst.h = shown;
    const int local = dst.y - y0;
    const int srcLocal = draw.FlipY ? ph - local - shown : local;
    src.y = static_cast<int>(std::lround(static_cast<float>(srcLocal) * sy));
    src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(shown) * sy)));
  }

  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  const int flip = (draw.FlipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.FlipY ? SDL_FLIP_VERTICAL : 0);
  // The opaque middle of the art is copied without blending (several times faster in
  // software), the edges around it are blended.
  const TextureCache::PixelRect* inner = _textures->OpaqueInner(texture);
  if (inner && tint.a == 255 && !spot.Rotated && flip == SDL_FLIP_NONE && tw == pw && th == ph &&
      (draw.Fill == FillMethod::None || amount >= 1.0f)) {
    const SDL_Rect parts[5] = {{inner->X, inner->Y, inner->W, inner->H},                              // middle
                               {0, 0, tw, inner->Y},                                                  // top
                               {0, inner->Y + inner->H, tw, th - inner->Y - inner->H},                // bottom
                               {0, inner->Y, inner->X, inner->H},                                     // left
                               {inner->X + inner->W, inner->Y, tw - inner->X - inner->W, inner->H}};  // right
    // An opaque middle over all that is being drawn hides whatever was under it: the frame's
    // clear is not needed then.
    const PixelBox base = Base();
    if (_clearPending && _clips.empty() && x0 + inner->X <= base.X0 && y0 + inner->Y <= base.Y0 &&
        x0 + inner->X + inner->W >= base.X1 && y0 + inner->Y + inner->H >= base.Y1)
      _clearPending = false;
    FlushClear();
    for (int i = 0; i < 5; ++i) {
      const SDL_Rect& part = parts[i];
      if (part.w <= 0 || part.h <= 0) continue;
      SDL_SetTextureBlendMode(texture, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      const SDL_Rect to{x0 + part.x, y0 + part.y, part.w, part.h};
      SDL_RenderCopy(_renderer, texture, &part, &to);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return;
  }
  FlushClear();
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (!spot.Rotated && flip == SDL_FLIP_NONE) {
    SDL_RenderCopy(_renderer, texture, &src, &dst);
    return;
  }
  const SDL_FRect dstF{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                       static_cast<float>(dst.h)};
  const SDL_FPoint centre{spot.PivotX - dstF.x, spot.PivotY - dstF.y};  // the pivot, relative to this part
  SDL_RenderCopyExF(_renderer, texture, &src, &dstF, draw.Rotation, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawRadial(SDL_Texture* texture, const ImageDraw& draw, const ImageSpot& spot, float amount) {
  // A fan from the centre over the shown sweep, in the image's own 0..1 square so a quarter
  // is a quarter whatever the aspect. Start: from the top, clockwise; End: counter-clockwise.
  const int x0 = spot.X0, y0 = spot.Y0, pw = spot.W, ph = spot.H;
  const float sweep = amount * 360.0f;
  const float side = draw.Origin == FillOrigin::Start ? 1.0f : -1.0f;
  float angles[6];
  int count = 0;
  angles[count++] = 0.0f;
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
    if (corner < sweep) angles[count++] = corner;
  angles[count++] = sweep;

  const float turn = draw.Rotation * Deg2Rad;
  const float cs = std::cos(turn), sn = std::sin(turn);
  const float px = draw.Pivot.x * static_cast<float>(pw), py = draw.Pivot.y * static_cast<float>(ph);
  const SDL_Color tint = sdl::ToSdl(draw.Tint);
  auto vertexAt = [&](float u, float v) {
    // u, v: 0..1 over the drawn rect; turned clockwise about the pivot (y points down).
    const float lx = u * static_cast<float>(pw) - px, ly = v * static_cast<float>(ph) - py;
    const float x = static_cast<float>(x0) + px + lx * cs - ly * sn;
    const float y = static_cast<float>(y0) + py + lx * sn + ly * cs;
    return Vertex(x, y, tint, draw.FlipX ? 1.0f - u : u, draw.FlipY ? 1.0f - v : v);
  };

  _vertices.clear();
  _indices.clear();
  _vertices.push_back(vertexAt(0.5f, 0.5f));
  for (int i = 0; i < count; ++i) {
    const float a = angles[i] * Deg2Rad;
    const float dx = side * std::sin(a), dy = -std::cos(a);
    const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));  // out to the square's edge
    _vertices.push_back(vertexAt(0.5f + dx * t, 0.5f + dy * t));
  }
  for (int i = 1; i < count; ++i) _indices.insert(_indices.end(), {0, i, i + 1});
  // The vertex colours carry the tint; the texture's own modulation stays neutral.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
}

bool SdlRenderer::PlaceText(std::string_view utf8, const RectF& box, const TextStyle& style, TextSpot& spot) {
  if (utf8.empty() || sdl::ToByte(style.Fill.a) == 0) return false;
  // Rasterised at the size it covers on the target, placed in the box mapped there.
  const TextStyle scaled = ScaledStyle(style);
  const RectF b = ToTarget(box);
  const int outline = std::max(0, static_cast<int>(std::lround(scaled.OutlinePx)));
  const int wrap = style.Wrap ? std::max(1, static_cast<int>(std::floor(b.W)) - 2 * outline) : 0;
  const bool shadow =
      (scaled.ShadowOffset.x != 0.0f || scaled.ShadowOffset.y != 0.0f) && sdl::ToByte(style.Shadow.a) > 0;
  // In a window, text scaling in with its popup is drawn from the nearest size already rendered
  // rather than rendered (and a font opened) at every size it passes through.
  float drawScale = 1.0f;
  const TextCache::Rendered* block = _texts->Get(utf8, scaled, wrap, shadow, _window ? &drawScale : nullptr);
  if (!block) return false;

  const float w = static_cast<float>(block->W) * drawScale, h = static_cast<float>(block->H) * drawScale;
  float x = b.X;
  if (style.Align == TextAlign::Center) x = b.X + (b.W - w) * 0.5f;
  if (style.Align == TextAlign::Right) x = b.X + b.W - w;
  float y = b.Y;
  // Middle centres the ink (capitals to baseline), not the line box with its descender room.
  if (style.VAlign == TextVAlign::Middle)
    y = b.Y + b.H * 0.5f - (block->VisualTop + block->VisualBottom) * 0.5f * drawScale;
  if (style.VAlign == TextVAlign::Bottom) y = b.Y + b.H - h;
  spot.Block = block;
  spot.Shadow = shadow;
  spot.Approximate = drawScale != 1.0f;
  spot.W = spot.Approximate ? std::max(1, static_cast<int>(std::lround(w))) : block->W;
  spot.H = spot.Approximate ? std::max(1, static_cast<int>(std::lround(h))) : block->H;
  spot.X = static_cast<int>(std::lround(x));
  spot.Y = static_cast<int>(std::lround(y));
  spot.ShadowX = spot.X + static_cast<int>(std::lround(scaled.ShadowOffset.x));
  spot.ShadowY = spot.Y + static_cast<int>(std::lround(scaled.ShadowOffset.y));
  const PixelBox reach{std::min(spot.X, spot.ShadowX), std::min(spot.Y, spot.ShadowY),
                       std::max(spot.X, spot.ShadowX) + spot.W, std::max(spot.Y, spot.ShadowY) + spot.H};
  if (!Overlaps(static_cast<float>(reach.X0), static_cast<float>(reach.Y0), static_cast<float>(reach.X1),
                static_cast<float>(reach.Y1), Base()))
    return false;
  spot.Reach = reach;
  return true;
}

void SdlRenderer::DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) {
  FlushClear();
  if (_clipEmpty) return;
  TextSpot spot;
  if (PlaceText(utf8, box, style, spot)) BlitText(spot, style);
}

void SdlRenderer::BlitText(const TextSpot& spot, const TextStyle& style) {
  FlushClear();
  const TextCache::Rendered* block = spot.Block;
  if (spot.Shadow && block->Silhouette) {
    const SDL_Color s = sdl::ToSdl(style.Shadow);
    SDL_SetTextureColorMod(block->Silhouette, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(block->Silhouette, sdl::ToByte(style.Shadow.a * style.Fill.a));
    const SDL_Rect shadowDst{spot.ShadowX, spot.ShadowY, spot.W, spot.H};
    SDL_RenderCopy(_renderer, block->Silhouette, nullptr, &shadowDst);
  }
  SDL_SetTextureAlphaMod(block->Glyphs, sdl::ToByte(style.Fill.a));
  const SDL_Rect dst{spot.X, spot.Y, spot.W, spot.H};
  SDL_RenderCopy(_renderer, block->Glyphs, nullptr, &dst);
}

Vec2 SdlRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
  // Layout happens in screen pixels, whatever the target's size.
  const int outline = std::max(0, static_cast<int>(std::lround(style.OutlinePx)));
  const int wrap = wrapWidth > 0.0f ? std::max(1, static_cast<int>(std::floor(wrapWidth)) - 2 * outline) : 0;
  return _texts->Measure(utf8, style, wrap);
}

// ---- clipping ----------------------------------------------------------------------------

void SdlRenderer::PushClip(const RectF& rect) {
  const float s = _view.Scale;
  const PixelBox mine{static_cast<int>(std::lround(_view.X + rect.X * s)),
                      static_cast<int>(std::lround(_view.Y + rect.Y * s)),
                      static_cast<int>(std::lround(_view.X + (rect.X + rect.W) * s)),
                      static_cast<int>(std::lround(_view.Y + (rect.Y + rect.H) * s))};
  _clips.push_back(Intersect(mine, _clips.empty() ? Base() : _clips.back()));
  ApplyClip();
}

void SdlRenderer::PopClip() {
  assert(!_clips.empty() && "SdlRenderer::PopClip: no clip to pop; pair every PopClip with a PushClip");
  if (_clips.empty()) return;
  _clips.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (_clips.empty()) {
    _clipEmpty = false;
    const PixelBox base = Base();
    int tw = _screen.Width, th = _screen.Height;
    if (_window) OutputSize(tw, th);
    if (base.X0 <= 0 && base.Y0 <= 0 && base.X1 >= tw && base.Y1 >= th) {
      SDL_RenderSetClipRect(_renderer, nullptr);
    } else {
      const SDL_Rect r = ToSdlRect(base);  // nothing lands on the letterbox bars
      SDL_RenderSetClipRect(_renderer, &r);
    }
    return;
  }
  const PixelBox& c = _clips.back();
  // SDL reads an empty rect as "no clip": an empty clip is kept here and skips the draws.
  _clipEmpty = c.Empty();
  if (_clipEmpty) return;
  const SDL_Rect r = ToSdlRect(c);
  SDL_RenderSetClipRect(_renderer, &r);
}

// ---- recorded frames ---------------------------------------------------------------------

IRenderer& SdlRenderer::FrameList() {
  _frame->Restart(Color{0.0f, 0.0f, 0.0f, 1.0f});
  return *_frame;
}

void SdlRenderer::Resolve(const DrawList& list, std::vector<Resolved>& out) {
  out.resize(list.Size());
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const DrawList::Command& c = list[i];
    Resolved& r = out[i];
    r = Resolved{};
    PixelBox reach;
    switch (c.What) {
      case DrawList::Command::Kind::Rect: {
        if (!(c.Area.W > 0.0f && c.Area.H > 0.0f) || sdl::ToSdl(c.Paint).a == 0) continue;
        const RectF t = ToTarget(c.Area);
        reach = Around<PixelBox>(t.X, t.Y, t.X + t.W, t.Y + t.H);
        break;
      }
      case DrawList::Command::Kind::Circle: {
        if (!(c.Area.W > 0.0f) || sdl::ToSdl(c.Paint).a == 0) continue;
        const float cx = _view.X + c.Area.X * _view.Scale, cy = _view.Y + c.Area.Y * _view.Scale;
        const float radius = c.Area.W * _view.Scale + 2.0f;  // the disc's margin, or the fan's soft rim
        reach = Around<PixelBox>(cx - radius, cy - radius, cx + radius, cy + radius);
        break;
      }
      case DrawList::Command::Kind::Image: {
        if (!PlaceImage(c.Image, r.Image)) continue;
        r.Texture = ImageTexture(c.Image, r.Image, c.Image.Ambient);
        if (!r.Texture) continue;
        SDL_QueryTexture(r.Texture, nullptr, nullptr, &r.TextureW, &r.TextureH);
        reach = r.Image.Reach;
        break;
      }
      case DrawList::Command::Kind::Text: {
        if (!PlaceText(c.Text, c.Area, c.Style, r.Text)) continue;
        reach = r.Text.Reach;
        break;
      }
    }
    reach = Intersect(reach, _view.Box);
    if (c.Clipped) reach = Intersect(reach, ClipToTarget(c.Clip));
    r.Reach = reach.Empty() ? PixelBox{} : reach;
    if (r.Reach.Empty()) continue;  // draws nothing: key 0
    TargetKey key;
    key.Add(c.What);
    if (c.Clipped) {
      const PixelBox clip = ClipToTarget(c.Clip);
      key.Add(clip.X0).Add(clip.Y0).Add(clip.X1).Add(clip.Y1);
    }
    if (c.What == DrawList::Command::Kind::Image) {
      // What BlitImage uses: the whole-pixel spot, the texture's size, the tint in bytes,
      // the fill, flips and turn.
      const ImageDraw& d = c.Image;
      const ImageSpot& spot = r.Image;
      const SDL_Color tint = sdl::ToSdl(d.Tint);
      key.Add(std::string_view(d.Image)).Add(spot.X0).Add(spot.Y0).Add(spot.W).Add(spot.H);
      key.Add(r.TextureW).Add(r.TextureH).Add(tint);
      key.Add(d.Fill).Add(d.Origin).Add(d.FlipX).Add(d.FlipY).Add(spot.Rotated);
      if (d.Fill != FillMethod::None) key.Add(Clamp01(d.FillAmount));
      if (spot.Rotated || d.Fill == FillMethod::Radial360)
        key.Add(d.Rotation).Add(d.Pivot.x).Add(d.Pivot.y).Add(spot.PivotX).Add(spot.PivotY);
    } else {
      // The call itself, and for text the block it was drawn from and its size.
      key.Add(c.Key).Add(r.Text.Block).Add(r.Text.W).Add(r.Text.H);
    }
    r.Key = key.Value();
  }
}

bool SdlRenderer::Damage(std::vector<PixelBox>& out) const {
  const std::vector<Resolved>& was = _shownResolved;
  const std::vector<Resolved>& now = _frameResolved;
  bool ambient = true;
  auto add = [&](const DrawList& list, std::size_t at, const Resolved& r) {
    if (r.Reach.Empty()) return;
    out.push_back(r.Reach);
    const DrawList::Command& c = list[at];
    ambient = ambient && c.What == DrawList::Command::Kind::Image && c.Image.Ambient;
  };
  // Calls matched in order (equal keys on the target) look the same on both frames; every
  // pixel that no unmatched call covers is then the same as on screen. Art drawn from another
  // size while it animated counts as changed once its own size is there (the texture's size
  // is in the key).
  std::size_t i = 0;
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (i < was.size() && was[i].Key == now[j].Key) {
      ++i;
      continue;
    }
    std::size_t k = i + 1;
    const std::size_t end = std::min(was.size(), i + 1 + LookAhead);
    while (k < end && was[k].Key != now[j].Key) ++k;
    if (k < end) {  // the calls in between went away
      for (; i < k; ++i) add(*_shown, i, was[i]);
      ++i;
    } else {  // a new call, or one that changed
      add(*_frame, j, now[j]);
    }
  }
  for (; i < was.size(); ++i) add(*_shown, i, was[i]);
  return ambient;
}

void SdlRenderer::Replay(const DrawList& list, std::size_t i, const Resolved& r) {
  const DrawList::Command& c = list[i];
  if (c.Clipped) {
    _clips.push_back(Intersect(ClipToTarget(c.Clip), Base()));
    ApplyClip();
  }
  if (!_clipEmpty) {
    switch (c.What) {
      case DrawList::Command::Kind::Rect:
        FillRect(c.Area, c.Paint);
        break;
      case DrawList::Command::Kind::Circle:
        FillCircle(Vec2{c.Area.X, c.Area.Y}, c.Area.W, c.Paint);
        break;
      case DrawList::Command::Kind::Image:
        BlitImage(c.Image, r.Image, r.Texture);
        break;
      case DrawList::Command::Kind::Text:
        BlitText(r.Text, c.Style);
        break;
    }
  }
  if (c.Clipped) {
    _clips.pop_back();
    ApplyClip();
  }
}

void SdlRenderer::FillBars() {
  if (!_window) return;
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  const PixelBox& b = _view.Box;
  const SDL_Rect bars[4] = {
      {0, 0, ow, b.Y0}, {0, b.Y1, ow, oh - b.Y1}, {0, b.Y0, b.X0, b.Y1 - b.Y0}, {b.X1, b.Y0, ow - b.X1, b.Y1 - b.Y0}};
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, Backdrop.r, Backdrop.g, Backdrop.b, Backdrop.a);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(_renderer, &bar);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  ApplyClip();
}

bool SdlRenderer::ShowFrame(bool everything) {
  _lastDrawnPixels = 0;
  _lastAmbient = false;
  UpdateView();
  // Another art variant draws other pixels for the same calls.
  const bool sameView = _shownValid && _view == _shownView && _resources.Generation() == _shownGeneration;
  if (!everything && sameView && !_shownApproximate && _frame->SameAs(*_shown)) return false;

  ++_frames;
  _textures->BeginFrame();
  _texts->BeginFrame();
  Resolve(*_frame, _frameResolved);
  bool approximate = false;
  for (std::size_t i = 0; i < _frame->Size(); ++i) {
    const Resolved& r = _frameResolved[i];
    approximate = approximate ||
                  (r.Texture && !r.Image.Strips && (r.TextureW != r.Image.W || r.TextureH != r.Image.H)) ||
                  (r.Text.Block && r.Text.Approximate);
  }

  // Everything when the pixels on the target cannot be trusted (another size, a GPU's back
  // buffer, the window asked for it); else only where the frames differ.
  const bool whole = everything || !sameView || !_keepsPixels;
  _damaged.clear();
  if (everything || !sameView) {
    _damaged.push_back(_view.Box);
  } else {
    // Calls that moved by less than a target pixel draw nothing new.
    _lastAmbient = Damage(_damaged);
    if (!_keepsPixels && !_damaged.empty()) _damaged.assign(1, _view.Box);
    MergeDamage(_damaged);
  }
  if (_damaged.empty()) _lastAmbient = false;

  if (!_damaged.empty()) {
    if (whole) FillBars();
    _clips.clear();
    for (const PixelBox& part : _damaged) {
      _replaying = true;
      _damage = part;
      ApplyClip();
      _pendingClear = _frame->ClearColor();
      _clearPending = true;
      for (std::size_t i = 0; i < _frame->Size(); ++i) {
        const Resolved& r = _frameResolved[i];
        if (!Intersect(r.Reach, part).Empty()) Replay(*_frame, i, r);
      }
      FlushClear();
      _lastDrawnPixels += Area(part);
    }
    _replaying = false;
    ApplyClip();
    if (!_window) {
      SDL_RenderFlush(_renderer);
    } else if (whole) {
      SDL_RenderPresent(_renderer);
    } else {
      // Only the parts drawn again go to the display.
      std::vector<SDL_Rect> rects;
      rects.reserve(_damaged.size());
      for (const PixelBox& part : _damaged) rects.push_back(ToSdlRect(part));
      SDL_RenderFlush(_renderer);
      if (SDL_UpdateWindowSurfaceRects(_window, rects.data(), static_cast<int>(rects.size())) != 0)
        SDL_RenderPresent(_renderer);
    }
  }

  std::swap(_frame, _shown);
  std::swap(_frameResolved, _shownResolved);
  _shownView = _view;
  _shownGeneration = _resources.Generation();
  _shownValid = true;
  _shownApproximate = approximate;
  return !_damaged.empty();
}

// ---- window ------------------------------------------------------------------------------

void SdlRenderer::OutputSize(int& w, int& h) const {
  w = _screen.Width;
  h = _screen.Height;
  if (!_window) return;
  // The window's pixels (more than its size on high-dpi displays).
  SDL_GetWindowSizeInPixels(_window, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(_renderer, &w, &h);
}

void SdlRenderer::OutputScale(float& sx, float& sy) const {
  sx = sy = 1.0f;
  if (!_window) return;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(_window, &ww, &wh);
  OutputSize(ow, oh);
  if (ww <= 0 || wh <= 0 || ow <= 0 || oh <= 0) return;
  sx = static_cast<float>(ow) / static_cast<float>(ww);
  sy = static_cast<float>(oh) / static_cast<float>(wh);
}

SdlRenderer::PixelBox SdlRenderer::LetterboxInOutput() const {
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  ow = std::max(1, ow);
  oh = std::max(1, oh);
  const float scale = std::min(static_cast<float>(ow) / static_cast<float>(_screen.Width),
                               static_cast<float>(oh) / static_cast<float>(_screen.Height));
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(_screen.Width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(_screen.Height) * scale)));
  const int x = (ow - w) / 2, y = (oh - h) / 2;
  return {x, y, x + w, y + h};
}

void SdlRenderer::Present() {
  FlushClear();
  if (!_window) {
    SDL_RenderFlush(_renderer);
    return;
  }
  FillBars();
  SDL_RenderPresent(_renderer);
  // What is on screen now is not a recorded frame: the next recorded one is drawn whole.
  _shownValid = false;
}

RectF SdlRenderer::ScreenRectInWindow() const {
  if (!_window) return {0.0f, 0.0f, static_cast<float>(_screen.Width), static_cast<float>(_screen.Height)};
  float sx = 1.0f, sy = 1.0f;
  OutputScale(sx, sy);
  const PixelBox box = LetterboxInOutput();
  return {static_cast<float>(box.X0) / sx, static_cast<float>(box.Y0) / sy, static_cast<float>(box.X1 - box.X0) / sx,
          static_cast<float>(box.Y1 - box.Y0) / sy};
}

Vec2 SdlRenderer::WindowToScreen(Vec2 windowPx) const {
  const RectF shown = ScreenRectInWindow();
  return {(windowPx.x - shown.X) * static_cast<float>(_screen.Width) / shown.W,
          (windowPx.y - shown.Y) * static_cast<float>(_screen.Height) / shown.H};
}

// ---- reading back ------------------------------------------------------------------------

Color SdlRenderer::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= _screen.Width || y >= _screen.Height) return Color{0, 0, 0, 0};
  FlushClear();
  Uint8 r = 0, g = 0, b = 0, a = 0;
  if (_surface) {
    SDL_RenderFlush(_renderer);
    const auto* row = static_cast<const Uint8*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * _surface->pitch;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], _surface->format, &r, &g, &b, &a);
  } else {
    // The window pixel that shows this screen pixel.
    const PixelBox& box = _view.Box;
    const int tx = std::clamp(static_cast<int>(std::floor(_view.X + (static_cast<float>(x) + 0.5f) * _view.Scale)),
                              box.X0, box.X1 - 1);
    const int ty = std::clamp(static_cast<int>(std::floor(_view.Y + (static_cast<float>(y) + 0.5f) * _view.Scale)),
                              box.Y0, box.Y1 - 1);
    Uint32 pixel = 0;
    const SDL_Rect one{tx, ty, 1, 1};
    if (SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return Color{0, 0, 0, 0};
    a = static_cast<Uint8>(pixel >> 24);
    r = static_cast<Uint8>(pixel >> 16);
    g = static_cast<Uint8>(pixel >> 8);
    b = static_cast<Uint8>(pixel);
  }
  return sdl::FromBytes(r, g, b, a);
}

std::vector<std::uint32_t> SdlRenderer::ReadFrame(int* width, int* height) {
  FlushClear();
  const SDL_Rect shown = ToSdlRect(_view.Box);
  if (width) *width = shown.w;
  if (height) *height = shown.h;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shown.w) * static_cast<std::size_t>(shown.h));
  if (pixels.empty()) return pixels;
  if (_surface) {
    SDL_RenderFlush(_renderer);
    for (int y = 0; y < shown.h; ++y) {
      const auto* row = static_cast<const Uint8*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * _surface->pitch;
      std::copy_n(reinterpret_cast<const Uint32*>(row), shown.w,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * shown.w);
    }
    return pixels;
  }
  if (SDL_RenderReadPixels(_renderer, &shown, SDL_PIXELFORMAT_ARGB8888, pixels.data(), shown.w * 4) != 0)
    pixels.clear();
  return pixels;
}

bool SdlRenderer::SavePng(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = why;
    Log::Error("Screenshot: {}", why);
    return false;
  };
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail(file.parent_path().string() + ": cannot create the folder (" + ec.message() + ")");
  }
  FlushClear();
  SDL_Surface* image = _surface;
  if (image) {
    SDL_RenderFlush(_renderer);
  } else {
    const SDL_Rect shown = ToSdlRect(_view.Box);
    image = SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return fail(std::string("no image to read the frame into (") + SDL_GetError() + ")");
    if (SDL_RenderReadPixels(_renderer, &shown, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch) != 0) {
      SDL_FreeSurface(image);
      return fail(std::string("the frame cannot be read back (") + SDL_GetError() + ")");
    }
  }
  const ImageLibrary* png = ImageLibrary::Get();
  const int result = png ? png->SavePNG(image, file.string().c_str()) : -1;
  if (image != _surface) SDL_FreeSurface(image);
  if (result != 0) return fail(file.string() + ": cannot be written (" + (png ? SDL_GetError() : "no SDL_image") + ")");
  return true;
}

}  // namespace bw
