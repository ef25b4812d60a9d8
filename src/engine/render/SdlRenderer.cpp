#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlUtil.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

namespace bw {

namespace {

constexpr SDL_Color Backdrop{12, 10, 28, 255};  // the window around the letterboxed screen
constexpr int MaxDiscDiameter = 64;             // pixels; larger circles are drawn as triangles

// A drawn size in whole pixels: rounded up, with a little slack so 172.0001 stays 172.
int WholePixels(float size) { return std::max(1, static_cast<int>(std::ceil(size - 0.01f))); }

bool Overlaps(float x0, float y0, float x1, float y1, const Screen& s) {
  return x1 > 0.0f && y1 > 0.0f && x0 < static_cast<float>(s.Width) && y0 < static_cast<float>(s.Height);
}

SDL_Vertex Vertex(float x, float y, SDL_Color c, float u = 0.0f, float v = 0.0f) {
  SDL_Vertex vx;
  vx.position = SDL_FPoint{x, y};
  vx.color = c;
  vx.tex_coord = SDL_FPoint{u, v};
  return vx;
}

}  // namespace

SdlRenderer::SdlRenderer(Screen screen, const Resources& resources) : _screen(screen), _resources(resources) {
  // PNG decoding may need SDL_image's loaders started; SVG needs nothing. IMG_Init can be
  // called again by other users (it is not counted, so it is never undone here).
  _imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!_imageReady) Log::Warning("Renderer: PNG support could not start ({}); PNG images may not load", IMG_GetError());
}

SdlRenderer::~SdlRenderer() {
  for (SDL_Texture* t : _discs)
    if (t) SDL_DestroyTexture(t);
  _texts.reset();
  _textures.reset();
  _fonts.reset();
  if (_target) SDL_DestroyTexture(_target);
  if (_renderer && _ownsRenderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

void SdlRenderer::MakeCaches() {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _fonts = std::make_unique<FontCache>(FontCache::DefaultFolders(_resources));
  _textures = std::make_unique<TextureCache>(_renderer, _resources);
  _texts = std::make_unique<TextCache>(_renderer, *_fonts);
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
    r->_renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (!r->_renderer)
      r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!r->_renderer) {
    Log::Error("Renderer: no renderer for the window ({})", SDL_GetError());
    return nullptr;
  }
  r->_target =
      SDL_CreateTexture(r->_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen.Width, screen.Height);
  if (!r->_target || SDL_SetRenderTarget(r->_renderer, r->_target) != 0) {
    Log::Error("Renderer: no {}x{} screen texture on the window's renderer ({})", screen.Width, screen.Height,
               SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(r->_target, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(r->_target, SDL_ScaleModeLinear);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->_renderer, &info) == 0) {
    Log::Info("Renderer: {} for the window", info.name);
    r->_softwareWindow = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  r->MakeCaches();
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

// ---- drawing -----------------------------------------------------------------------------

void SdlRenderer::Clear(Color color) {
  ++_frames;
  _textures->BeginFrame();
  _texts->BeginFrame();
  if (_window) ChooseTarget();
  // Kept until something is drawn: a screen whose first draw is an opaque image over all of
  // it (a backdrop) then fills its pixels once instead of twice.
  _pendingClear = color;
  _clearPending = true;
}

void SdlRenderer::ChooseTarget() {
  // With the software renderer and a window of exactly the screen's pixels, the frame is drawn
  // straight into the window: the screen texture would only be copied over it 1:1. Otherwise
  // (letterboxed, scaled, or a GPU renderer, whose window buffer is not kept after showing)
  // the frame goes to the screen texture and Present scales it into the window.
  bool direct = false;
  if (_softwareWindow) {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    direct = ow == _screen.Width && oh == _screen.Height;
  }
  if (direct == _direct) return;
  _direct = direct;
  SDL_SetRenderTarget(_renderer, _direct ? nullptr : _target);
  ApplyClip();  // switching targets resets the clip
}

void SdlRenderer::FlushClear() {
  if (!_clearPending) return;
  _clearPending = false;
  const SDL_Color c = sdl::ToSdl(_pendingClear);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(_renderer);  // the whole target, whatever the clip
}

void SdlRenderer::FillRect(const RectF& rect, Color color) {
  FlushClear();
  if (_clipEmpty || !(rect.W > 0.0f && rect.H > 0.0f)) return;
  const SDL_Color c = sdl::ToSdl(color);
  if (c.a == 0 || !Overlaps(rect.X, rect.Y, rect.X + rect.W, rect.Y + rect.H, _screen)) return;
  // Opaque fills skip blending: the software renderer then fills at memset speed.
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  const SDL_FRect r{rect.X, rect.Y, rect.W, rect.H};
  SDL_RenderFillRectF(_renderer, &r);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::FillCircle(Vec2 center, float radius, Color color) {
  FlushClear();
  if (_clipEmpty || !(radius > 0.0f)) return;
  const SDL_Color c = sdl::ToSdl(color);
  if (c.a == 0 ||
      !Overlaps(center.x - radius - 1, center.y - radius - 1, center.x + radius + 1, center.y + radius + 1, _screen))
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

void SdlRenderer::DrawImage(const ImageDraw& draw) {
  if (_clipEmpty || draw.Image.empty() || !(draw.Dst.W > 0.0f && draw.Dst.H > 0.0f)) return;
  const SDL_Color tint = sdl::ToSdl(draw.Tint);
  if (tint.a == 0) return;
  const float amount = draw.Fill == FillMethod::None ? 1.0f : Clamp01(draw.FillAmount);
  if (amount <= 0.0f) return;

  // Whole pixels, centred on the asked-for rect, so the texture is copied 1:1: crisp, and the
  // software renderer's fastest blit.
  const int pw = WholePixels(draw.Dst.W), ph = WholePixels(draw.Dst.H);
  const int x0 = static_cast<int>(std::lround(draw.Dst.X + (draw.Dst.W - static_cast<float>(pw)) * 0.5f));
  const int y0 = static_cast<int>(std::lround(draw.Dst.Y + (draw.Dst.H - static_cast<float>(ph)) * 0.5f));
  const float pivotX = static_cast<float>(x0) + draw.Pivot.x * static_cast<float>(pw);
  const float pivotY = static_cast<float>(y0) + draw.Pivot.y * static_cast<float>(ph);
  const bool rotated = std::fmod(draw.Rotation, 360.0f) != 0.0f;
  if (rotated) {
    // Anything the image can cover when turned about its pivot.
    const float rx = std::max(pivotX - x0, x0 + pw - pivotX), ry = std::max(pivotY - y0, y0 + ph - pivotY);
    const float reach = std::sqrt(rx * rx + ry * ry);
    if (!Overlaps(pivotX - reach, pivotY - reach, pivotX + reach, pivotY + reach, _screen)) return;
  } else if (!Overlaps(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + pw),
                       static_cast<float>(y0 + ph), _screen)) {
    return;
  }

  SDL_Texture* texture = _textures->Get(draw.Image, pw, ph);
  if (!texture) return;

  if (draw.Fill == FillMethod::Radial360 && amount < 1.0f) {
    FlushClear();
    DrawRadial(texture, draw, x0, y0, pw, ph, amount);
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
  if (inner && tint.a == 255 && !rotated && flip == SDL_FLIP_NONE && tw == pw && th == ph &&
      (draw.Fill == FillMethod::None || amount >= 1.0f)) {
    const SDL_Rect parts[5] = {{inner->X, inner->Y, inner->W, inner->H},                              // middle
                               {0, 0, tw, inner->Y},                                                  // top
                               {0, inner->Y + inner->H, tw, th - inner->Y - inner->H},                // bottom
                               {0, inner->Y, inner->X, inner->H},                                     // left
                               {inner->X + inner->W, inner->Y, tw - inner->X - inner->W, inner->H}};  // right
    // An opaque middle over the whole screen hides whatever was under it: the frame's clear
    // is not needed then.
    if (_clearPending && _clips.empty() && x0 + inner->X <= 0 && y0 + inner->Y <= 0 &&
        x0 + inner->X + inner->W >= _screen.Width && y0 + inner->Y + inner->H >= _screen.Height)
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
  if (!rotated && flip == SDL_FLIP_NONE) {
    SDL_RenderCopy(_renderer, texture, &src, &dst);
    return;
  }
  const SDL_FRect dstF{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                       static_cast<float>(dst.h)};
  const SDL_FPoint centre{pivotX - dstF.x, pivotY - dstF.y};  // the pivot, relative to this part
  SDL_RenderCopyExF(_renderer, texture, &src, &dstF, draw.Rotation, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawRadial(SDL_Texture* texture, const ImageDraw& draw, int x0, int y0, int pw, int ph,
                             float amount) {
  // A fan from the centre over the shown sweep, in the image's own 0..1 square so a quarter
  // is a quarter whatever the aspect. Start: from the top, clockwise; End: counter-clockwise.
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

void SdlRenderer::DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) {
  FlushClear();
  if (_clipEmpty || utf8.empty()) return;
  const Uint8 alpha = sdl::ToByte(style.Fill.a);
  if (alpha == 0) return;
  const int outline = std::max(0, static_cast<int>(std::lround(style.OutlinePx)));
  const int wrap = style.Wrap ? std::max(1, static_cast<int>(std::floor(box.W)) - 2 * outline) : 0;
  const bool shadow = (style.ShadowOffset.x != 0.0f || style.ShadowOffset.y != 0.0f) && sdl::ToByte(style.Shadow.a) > 0;
  const TextCache::Rendered* block = _texts->Get(utf8, style, wrap, shadow);
  if (!block) return;

  const float w = static_cast<float>(block->W), h = static_cast<float>(block->H);
  float x = box.X;
  if (style.Align == TextAlign::Center) x = box.X + (box.W - w) * 0.5f;
  if (style.Align == TextAlign::Right) x = box.X + box.W - w;
  float y = box.Y;
  // Middle centres the ink (capitals to baseline), not the line box with its descender room.
  if (style.VAlign == TextVAlign::Middle) y = box.Y + box.H * 0.5f - (block->VisualTop + block->VisualBottom) * 0.5f;
  if (style.VAlign == TextVAlign::Bottom) y = box.Y + box.H - h;
  const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), block->W, block->H};
  const SDL_Rect shadowDst{dst.x + static_cast<int>(std::lround(style.ShadowOffset.x)),
                           dst.y + static_cast<int>(std::lround(style.ShadowOffset.y)), dst.w, dst.h};
  const SDL_Rect reach{std::min(dst.x, shadowDst.x), std::min(dst.y, shadowDst.y),
                       dst.w + std::abs(shadowDst.x - dst.x), dst.h + std::abs(shadowDst.y - dst.y)};
  if (!Overlaps(static_cast<float>(reach.x), static_cast<float>(reach.y), static_cast<float>(reach.x + reach.w),
                static_cast<float>(reach.y + reach.h), _screen))
    return;

  if (shadow && block->Silhouette) {
    const SDL_Color s = sdl::ToSdl(style.Shadow);
    SDL_SetTextureColorMod(block->Silhouette, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(block->Silhouette, sdl::ToByte(style.Shadow.a * style.Fill.a));
    SDL_RenderCopy(_renderer, block->Silhouette, nullptr, &shadowDst);
  }
  SDL_SetTextureAlphaMod(block->Glyphs, alpha);
  SDL_RenderCopy(_renderer, block->Glyphs, nullptr, &dst);
}

Vec2 SdlRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
  const int outline = std::max(0, static_cast<int>(std::lround(style.OutlinePx)));
  const int wrap = wrapWidth > 0.0f ? std::max(1, static_cast<int>(std::floor(wrapWidth)) - 2 * outline) : 0;
  return _texts->Measure(utf8, style, wrap);
}

// ---- clipping ----------------------------------------------------------------------------

void SdlRenderer::PushClip(const RectF& rect) {
  const int x0 = static_cast<int>(std::lround(rect.X)), y0 = static_cast<int>(std::lround(rect.Y));
  const int x1 = static_cast<int>(std::lround(rect.X + rect.W)), y1 = static_cast<int>(std::lround(rect.Y + rect.H));
  PixelClip outer = _clips.empty() ? PixelClip{0, 0, _screen.Width, _screen.Height} : _clips.back();
  const int ix0 = std::max(x0, outer.X), iy0 = std::max(y0, outer.Y);
  const int ix1 = std::min(x1, outer.X + outer.W), iy1 = std::min(y1, outer.Y + outer.H);
  _clips.push_back({ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)});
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
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const PixelClip& c = _clips.back();
  // SDL reads an empty rect as "no clip": an empty clip is kept here and skips the draws.
  _clipEmpty = c.W <= 0 || c.H <= 0;
  if (_clipEmpty) return;
  const SDL_Rect r{c.X, c.Y, c.W, c.H};
  SDL_RenderSetClipRect(_renderer, &r);
}

// ---- window ------------------------------------------------------------------------------

void SdlRenderer::OutputSize(int& w, int& h) const {
  w = _screen.Width;
  h = _screen.Height;
  if (!_window) return;
  // The window's pixels (more than its size on high-dpi displays). Not the renderer's output
  // size: with the screen texture bound, the software renderer reports the texture's size.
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

SdlRenderer::PixelClip SdlRenderer::LetterboxInOutput() const {
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  ow = std::max(1, ow);
  oh = std::max(1, oh);
  const float scale = std::min(static_cast<float>(ow) / static_cast<float>(_screen.Width),
                               static_cast<float>(oh) / static_cast<float>(_screen.Height));
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(_screen.Width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(_screen.Height) * scale)));
  return {(ow - w) / 2, (oh - h) / 2, w, h};
}

void SdlRenderer::Present() {
  FlushClear();
  if (!_window) {
    SDL_RenderFlush(_renderer);
    return;
  }
  if (_direct) {  // drawn in the window already
    SDL_RenderPresent(_renderer);
    return;
  }
  SDL_SetRenderTarget(_renderer, nullptr);
  const PixelClip box = LetterboxInOutput();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(_renderer, &ow, &oh);
  if (box.X > 0 || box.Y > 0 || box.W < ow || box.H < oh) {  // bars to fill beside the screen
    SDL_SetRenderDrawColor(_renderer, Backdrop.r, Backdrop.g, Backdrop.b, Backdrop.a);
    SDL_RenderClear(_renderer);
  }
  const SDL_Rect dst{box.X, box.Y, box.W, box.H};
  SDL_RenderCopy(_renderer, _target, nullptr, &dst);
  SDL_RenderPresent(_renderer);
  SDL_SetRenderTarget(_renderer, _target);
  ApplyClip();  // switching targets resets the clip
}

RectF SdlRenderer::ScreenRectInWindow() const {
  if (!_window) return {0.0f, 0.0f, static_cast<float>(_screen.Width), static_cast<float>(_screen.Height)};
  float sx = 1.0f, sy = 1.0f;
  OutputScale(sx, sy);
  const PixelClip box = LetterboxInOutput();
  return {static_cast<float>(box.X) / sx, static_cast<float>(box.Y) / sy, static_cast<float>(box.W) / sx,
          static_cast<float>(box.H) / sy};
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
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    if (SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return Color{0, 0, 0, 0};
    a = static_cast<Uint8>(pixel >> 24);
    r = static_cast<Uint8>(pixel >> 16);
    g = static_cast<Uint8>(pixel >> 8);
    b = static_cast<Uint8>(pixel);
  }
  return sdl::FromBytes(r, g, b, a);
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
    image = SDL_CreateRGBSurfaceWithFormat(0, _screen.Width, _screen.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return fail(std::string("no image to read the frame into (") + SDL_GetError() + ")");
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image->pixels, image->pitch) != 0) {
      SDL_FreeSurface(image);
      return fail(std::string("the frame cannot be read back (") + SDL_GetError() + ")");
    }
  }
  const int result = IMG_SavePNG(image, file.string().c_str());
  if (image != _surface) SDL_FreeSurface(image);
  if (result != 0) return fail(file.string() + ": cannot be written (" + IMG_GetError() + ")");
  return true;
}

}  // namespace bw
