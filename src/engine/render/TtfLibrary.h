#pragma once
// SDL_ttf, opened when the first font is, rather than when the game starts: with FreeType,
// HarfBuzz and what they bring (GLib, Graphite, Brotli, PNG) it is a tenth of the libraries a
// start would load, and a later start's first frame (the logo, its title read back from the
// disk cache) draws no text.

#include <SDL_ttf.h>

namespace bw {

struct TtfLibrary {
  decltype(&TTF_Init) Init = nullptr;
  decltype(&TTF_Quit) Quit = nullptr;
  decltype(&TTF_OpenFontRW) OpenFontRW = nullptr;
  decltype(&TTF_CloseFont) CloseFont = nullptr;
  decltype(&TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&TTF_SetFontOutline) SetFontOutline = nullptr;
  decltype(&TTF_SetFontSize) SetFontSize = nullptr;
  decltype(&TTF_FontAscent) FontAscent = nullptr;
  decltype(&TTF_FontHeight) FontHeight = nullptr;
  decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
  decltype(&TTF_GlyphMetrics32) GlyphMetrics32 = nullptr;
  decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
  decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;

  // The library, opened on the first call; null (logged once) when it cannot be opened or
  // lacks a function: text is then not drawn.
  static const TtfLibrary* Get();
};

}  // namespace bw
