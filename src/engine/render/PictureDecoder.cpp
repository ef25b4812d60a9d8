#include "engine/render/PictureDecoder.h"

#include <SDL2/SDL.h>
#include "engine/render/ImageLibrary.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace bw {

namespace {

struct Size {
  long long W = 0, H = 0;
};

unsigned Byte(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
unsigned Be16(std::string_view b, std::size_t at) { return (Byte(b, at) << 8) | Byte(b, at + 1); }
unsigned long Be32(std::string_view b, std::size_t at) {
  return (static_cast<unsigned long>(Be16(b, at)) << 16) | Be16(b, at + 2);
}

constexpr std::string_view PngSignature{"\x89PNG\r\n\x1a\n", 8};

// A PNG's size from its first chunk, which must be IHDR.
std::optional<Size> PngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
  return Size{static_cast<long long>(Be32(b, 16)), static_cast<long long>(Be32(b, 20))};
}

// Whether every chunk lies within the file, up to the end chunk. SDL_image hands libpng the bytes
// without telling it when they run out (a short read leaves libpng's buffer as it was), so a
// chunk whose length runs past the end can send libpng round the same stale bytes for ever.
std::optional<std::string> PngChunksProblem(std::string_view b) {
  std::size_t at = PngSignature.size();  // at <= b.size() throughout
  for (;;) {
    if (b.size() - at < 12) return "cut short or damaged: it ends before its end chunk";
    const unsigned long length = Be32(b, at);
    if (length > 0x7FFFFFFFul || length > b.size() - at - 12)
      return "cut short or damaged: a chunk runs past the end of the file";
    const std::string_view type = b.substr(at + 4, 4);
    at += 12 + length;
    if (type == "IEND") return std::nullopt;
  }
}

// A JPEG's size from its first start-of-frame segment, walking the segments before it.
std::optional<Size> JpegSize(std::string_view b) {
  std::size_t at = 2;  // past SOI
  while (at + 4 <= b.size()) {
    if (Byte(b, at) != 0xFF) return std::nullopt;
    unsigned marker = Byte(b, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
    const unsigned length = Be16(b, at + 2);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 9 > b.size()) return std::nullopt;
      return Size{static_cast<long long>(Be16(b, at + 7)), static_cast<long long>(Be16(b, at + 5))};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

PictureDecodeResult Refuse(std::string why) { return {nullptr, std::move(why)}; }

}  // namespace

PictureFormat SniffPictureFormat(std::string_view bytes) {
  if (bytes.substr(0, PngSignature.size()) == PngSignature) return PictureFormat::Png;
  if (bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 && Byte(bytes, 2) == 0xFF)
    return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

PictureDecodeResult DecodePicture(std::string_view bytes, const PictureLimits& limits) {
  if (bytes.size() > limits.MaxBytes)
    return Refuse(fmt::format("{} bytes, more than the {} a picture may have", bytes.size(), limits.MaxBytes));
  const PictureFormat format = SniffPictureFormat(bytes);
  if (format == PictureFormat::Unknown) return Refuse("not a PNG or JPEG picture");
  const std::optional<Size> size = format == PictureFormat::Png ? PngSize(bytes) : JpegSize(bytes);
  if (!size || size->W <= 0 || size->H <= 0) return Refuse("the picture's header gives no size");
  if (size->W > limits.MaxWidth || size->H > limits.MaxHeight)
    return Refuse(fmt::format("{}x{} pixels, more than the {}x{} a picture may have", size->W, size->H, limits.MaxWidth,
                              limits.MaxHeight));

  if (format == PictureFormat::Png)
    if (std::optional<std::string> problem = PngChunksProblem(bytes)) return Refuse(std::move(*problem));

  const ImageLibrary* image = ImageLibrary::Get();  // its decoders started there
  if (!image) return Refuse("no picture decoder (SDL_image cannot be opened)");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Refuse(fmt::format("cannot be read ({})", SDL_GetError()));
  SDL_Surface* decoded = format == PictureFormat::Png ? image->LoadPNG_RW(rw) : image->LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!decoded) return Refuse(fmt::format("cannot be decoded ({})", SDL_GetError()));
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!argb) return Refuse(fmt::format("cannot be converted ({})", SDL_GetError()));
  if (argb->w != size->W || argb->h != size->H) {  // the header lied about what follows
    SDL_FreeSurface(argb);
    return Refuse("the picture is not the size its header gives");
  }

  auto picture = std::make_shared<PicturePixels>();
  picture->Width = argb->w;
  picture->Height = argb->h;
  picture->Pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(picture->Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w),
                static_cast<const Uint8*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                static_cast<std::size_t>(argb->w) * 4);
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return {std::move(picture), {}};
}

}  // namespace bw
