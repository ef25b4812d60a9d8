/*
 * Fills a table of SDL_ttf function pointers at run time and hands that one table to its callers.
 * Get runs OpenTtfLibrary once and keeps what it returned, either a complete table or null.
 */
#include "engine/render/TtfLibrary.h"

#include <memory>

#include "engine/LibraryFunctions.h"

namespace bw {
namespace {

std::unique_ptr<TtfLibrary> OpenTtfLibrary() {
  LibraryFunctions find(LibraryFunctions::Sdl, {"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "Fonts: SDL_ttf",
                        "text is not drawn");
  if (!find.Opened()) return nullptr;
  auto lib = std::make_unique<TtfLibrary>();
  find(lib->Init, "TTF_Init");
  find(lib->Quit, "TTF_Quit");
  find(lib->OpenFontRW, "TTF_OpenFontRW");
  find(lib->CloseFont, "TTF_CloseFont");
  find(lib->SetFontHinting, "TTF_SetFontHinting");
  find(lib->SetFontOutline, "TTF_SetFontOutline");
  find(lib->SetFontSize, "TTF_SetFontSize");
  find(lib->FontAscent, "TTF_FontAscent");
  find(lib->FontHeight, "TTF_FontHeight");
  find(lib->FontLineSkip, "TTF_FontLineSkip");
  find(lib->GlyphMetrics32, "TTF_GlyphMetrics32");
  find(lib->SetFontWrappedAlign, "TTF_SetFontWrappedAlign");
  find(lib->RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
  find(lib->SizeUTF8, "TTF_SizeUTF8");
  // One missing function discards the whole table, so callers test only the table for null, not
  // each pointer.
  if (!find.Complete()) return nullptr;
  return lib;
}

}  // namespace

const TtfLibrary* TtfLibrary::Get() {
  // A null result is kept as well, so a failed opening is not tried again.
  static const std::unique_ptr<TtfLibrary> library = OpenTtfLibrary();
  return library.get();
}

}  // namespace bw
