#pragma once
// Real PNG and JPEG files of any size for tests, made with SDL_image from a picture in two
// halves (left red, right blue), so a decoder's result can be checked by its pixels.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>

namespace bw::test {

enum class PictureFile { Png, Jpeg };

inline std::string MakePicture(int width, int height, PictureFile kind = PictureFile::Png) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_Rect left{0, 0, width / 2, height}, right{width / 2, 0, width - width / 2, height};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  std::string bytes;
  SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
  if (rw) {
    const int saved = kind == PictureFile::Png ? IMG_SavePNG_RW(s, rw, 0) : IMG_SaveJPG_RW(s, rw, 0, 95);
    if (saved == 0) {
      const Sint64 size = SDL_RWtell(rw);
      bytes.resize(static_cast<std::size_t>(size));
      SDL_RWseek(rw, 0, RW_SEEK_SET);
      SDL_RWread(rw, bytes.data(), 1, bytes.size());
    }
    SDL_RWclose(rw);
  }
  SDL_FreeSurface(s);
  return bytes;
}

}  // namespace bw::test
