#pragma once
// Decodes a downloaded picture with SDL_image, under limits that keep a hostile or broken file
// from costing more than a picture should: PNG or JPEG only (told by their signatures, whatever
// the address or content type says), at most MaxBytes of file, and at most MaxWidth x MaxHeight
// pixels, which is read from the file's header before anything is decoded (a small file can
// claim a huge picture). Safe to call on any thread; the network's worker thread does.
//
//   PictureDecodeResult r = DecodePicture(body, {});
//   if (!r.Picture) Log::Warning("offer picture: {}", r.Error);

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/PicturePixels.h"

namespace bw {

struct PictureLimits {
  std::size_t MaxBytes = std::size_t{2} << 20;  // 2 MiB
  int MaxWidth = 2048;
  int MaxHeight = 2048;
};

struct PictureDecodeResult {
  std::shared_ptr<const bw::PicturePixels> Picture;  // null when refused
  std::string Error;                                 // one line on why, empty on success
};

enum class PictureFormat { Unknown, Png, Jpeg };

// The format a file's first bytes name.
PictureFormat SniffPictureFormat(std::string_view bytes);

PictureDecodeResult DecodePicture(std::string_view bytes, const PictureLimits& limits);

}  // namespace bw
