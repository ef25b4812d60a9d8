#pragma once
// Rasterised art kept on disk between runs, so a later start draws its first frames without
// rasterising the art again. One file per image, pixel size and content: a changed file, a
// new size or another rasteriser makes another file, so nothing stale is ever read. The
// files are the raw pixels behind a small header; one that does not match what was asked
// for (cut short, from another version) is ignored and written again. The text of a start's
// first frame (the logo's title) is kept the same way, so that frame needs no font.
//
// The folder is the game's cache folder ($XDG_CACHE_HOME/brickwork, else ~/.cache/brickwork,
// under art/). Beyond BudgetBytes the files used longest ago are deleted. Failing to read or
// write is logged once and costs only the rasterising; it never stops a frame.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

struct SDL_Surface;

namespace bw {

class ArtDiskCache final {
 public:
  static constexpr std::size_t DefaultBudgetBytes = std::size_t{48} << 20;

  explicit ArtDiskCache(std::filesystem::path folder, std::size_t budgetBytes = DefaultBudgetBytes);

  // The game's cache folder for art; nullopt when the environment names no home.
  static std::optional<std::filesystem::path> DefaultFolder();
  // A digest of an image file's bytes, for the keys below.
  static std::uint64_t ContentDigest(std::string_view bytes);

  // The pixels (ARGB8888, owned by the caller: given back with Release) of relPath rasterised
  // at w x h from the content with this digest; null when none are kept.
  SDL_Surface* Load(std::string_view relPath, std::uint64_t contentDigest, int w, int h);
  // Keeps an ARGB8888 surface of w x h pixels for later runs.
  void Store(std::string_view relPath, std::uint64_t contentDigest, SDL_Surface* pixels);

  // Rendered text, kept the same way: textKey is everything that shapes the block (its text,
  // size and look), fontDigest the typeface's content. The block's pixels (ARGB8888, owned by
  // the caller, of the size it was rendered at) and the two figures of its layout it was kept
  // with (given back with Release); null when none are kept.
  SDL_Surface* LoadText(std::string_view textKey, std::uint64_t fontDigest, float& visualTop, float& visualBottom);
  void StoreText(std::string_view textKey, std::uint64_t fontDigest, SDL_Surface* pixels, float visualTop,
                 float visualBottom);

  // Frees a surface that Load or LoadText gave (the file's pages are mapped, not copied), or
  // any other surface. Null is nothing.
  static void Release(SDL_Surface* pixels);

  const std::filesystem::path& Folder() const { return _folder; }
  std::uint64_t Loads() const { return _loads; }    // rasters read back this run
  std::uint64_t Stores() const { return _stores; }  // rasters written this run

 private:
  std::filesystem::path FileOfKey(std::uint64_t key) const;
  // w and h 0: any size the file holds. layout: the figures kept after the header.
  SDL_Surface* Read(const std::filesystem::path& file, const char (&magic)[8], std::uint64_t key, int w, int h,
                    std::span<float> layout);
  void Write(const std::filesystem::path& file, const char (&magic)[8], std::uint64_t key, SDL_Surface* pixels,
             std::span<const float> layout);
  void KeepWithinBudget(std::size_t adding);

  std::filesystem::path _folder;
  std::size_t _budget;
  std::optional<std::size_t> _bytes;  // the folder's size, once looked at in this run
  bool _broken = false;               // writing failed: not tried again this run
  std::uint64_t _loads = 0, _stores = 0;
};

}  // namespace bw
