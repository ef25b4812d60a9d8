#pragma once
// SDL_image, opened when a picture is first decoded, art rasterised or a screenshot written,
// rather than when the game starts: with the image formats it brings (PNG, JPEG, TIFF, WebP
// and theirs) it is a tenth of the libraries a start would load, and a later start finds its
// first frame's art in the disk cache.

#include <SDL_image.h>

namespace bw {

struct ImageLibrary {
  decltype(&IMG_Init) Init = nullptr;
  decltype(&IMG_Load_RW) Load_RW = nullptr;
  decltype(&IMG_LoadPNG_RW) LoadPNG_RW = nullptr;
  decltype(&IMG_LoadJPG_RW) LoadJPG_RW = nullptr;
  decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW = nullptr;
  decltype(&IMG_SavePNG) SavePNG = nullptr;

  // The library, opened on the first call with its PNG and JPEG loaders started; null (logged
  // once) when it cannot be opened or lacks a function: images are then not drawn. Safe to
  // call from any thread.
  static const ImageLibrary* Get();
};

}  // namespace bw
