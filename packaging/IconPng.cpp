// Rasterises the game's SVG icon into the PNG sizes of the desktop's icon theme, with the
// same SVG reader the game draws its art with.
//
//   brickwork_icon ICON.svg OUT_FOLDER SIZE...   writes OUT_FOLDER/SIZExSIZE.png for each size

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: brickwork_icon ICON.svg OUT_FOLDER SIZE...\n");
    return 2;
  }
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 2048) {
      std::fprintf(stderr, "brickwork_icon: %s is not a size between 8 and 2048\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* image = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    const std::string out = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    if (!image || image->w != size || image->h != size || IMG_SavePNG(image, out.c_str()) != 0) {
      std::fprintf(stderr, "brickwork_icon: %s: %s\n", out.c_str(), SDL_GetError());
      ++failures;
    }
    if (image) SDL_FreeSurface(image);
  }
  return failures == 0 ? 0 : 1;
}
