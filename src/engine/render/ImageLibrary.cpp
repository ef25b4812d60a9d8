#include "engine/render/ImageLibrary.h"

#include <SDL.h>

#include <memory>

#include "engine/LibraryFunctions.h"
#include "engine/Log.h"

namespace bw {
namespace {

std::unique_ptr<ImageLibrary> OpenImageLibrary() {
  LibraryFunctions find(LibraryFunctions::Sdl, {"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, "Images: SDL_image",
                        "images are not drawn");
  if (!find.Opened()) return nullptr;
  auto lib = std::make_unique<ImageLibrary>();
  find(lib->Init, "IMG_Init");
  find(lib->Load_RW, "IMG_Load_RW");
  find(lib->LoadPNG_RW, "IMG_LoadPNG_RW");
  find(lib->LoadJPG_RW, "IMG_LoadJPG_RW");
  find(lib->LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW");
  find(lib->SavePNG, "IMG_SavePNG");
  if (!find.Complete()) return nullptr;
  // PNG and JPEG decoding need their loaders started; SVG needs nothing. IMG_Init is not
  // counted, so it is never undone.
  if ((lib->Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0)
    Log::Warning("Images: PNG support could not start ({}); PNG images may not load", SDL_GetError());
  return lib;
}

}  // namespace

const ImageLibrary* ImageLibrary::Get() {
  static const std::unique_ptr<ImageLibrary> library = OpenImageLibrary();
  return library.get();
}

}  // namespace bw
