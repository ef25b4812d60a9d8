#pragma once
// Fonts by (pixel size, bold, outline width). The game's typeface is Quicksand: Bold for bold
// text, Medium otherwise, looked for in each folder in turn (data/fonts/ first, then the
// system's quicksand folder). A missing font is logged once and its text is skipped.
// One face is open per weight and outline width, set to the size asked for: each open face
// holds its own copy of the font's tables and its glyphs (about 90 kB), and a popup scaling in
// renders its texts at a dozen sizes within a few frames. A size's metrics are kept.
// Holds a reference on SDL_ttf (opened with the first face) for as long as it lives. A face
// not asked for in IdleFrames drawn frames is closed (BeginFrame; rendered text is kept by the
// text cache), and so are the faces only a screen left behind used (LeaveScreen); it is opened
// again when asked for.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace bw {

class Resources;
struct TtfLibrary;

class FontCache final {
 public:
  // One opened face and the metrics text layout needs, in pixels.
  struct Face {
    _TTF_Font* Font = nullptr;  // owned by the cache
    int Ascent = 0;             // baseline to the top of the line
    int Height = 0;             // one line's height
    int LineSkip = 0;           // baseline to baseline
    int CapHeight = 0;          // baseline to the top of a capital (visual centring)
  };

  static constexpr std::uint64_t IdleFrames = 30;
  static constexpr std::size_t MaxMetrics = 512;

  static constexpr const char* BoldFile = "Quicksand-Bold.ttf";
  static constexpr const char* RegularFile = "Quicksand-Medium.ttf";

  explicit FontCache(std::vector<std::filesystem::path> folders);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // data/fonts/ under the resources' root, then /usr/share/fonts/truetype/quicksand/.
  static std::vector<std::filesystem::path> DefaultFolders(const Resources& resources);

  // sizePx is clamped to 4..512, outlinePx to 0..64. Null when no font file was found.
  // The face is at that size until the next Get of the same weight and outline at another
  // size, and lives until the next BeginFrame: keep the size, not the face.
  const Face* Get(int sizePx, bool bold, int outlinePx = 0);
  std::size_t Count() const { return _open.size(); }  // faces open
  // A digest of the typeface's file (ArtDiskCache::ContentDigest), read without opening it:
  // the disk cache's key for text. nullopt when there is no such file.
  std::optional<std::uint64_t> Digest(bool bold);
  // SDL_ttf, opened and started with the first face; null when it cannot be (logged once).
  const TtfLibrary* Library();
  // Once per drawn frame: closes the faces left unused (see above).
  void BeginFrame();
  // The screen on show is being left: the faces only it used close once the next screen's
  // first frame is drawn.
  void LeaveScreen() {
    _leftAt = _frame;
    _leaving = true;
  }

 private:
  std::optional<std::filesystem::path> FindFile(bool bold);
  const std::string* Bytes(bool bold);  // the file's bytes, read once; null when missing or empty

  std::vector<std::filesystem::path> _folders;
  struct Open {
    _TTF_Font* Font = nullptr;
    int SizePx = 0;               // set to now
    std::uint64_t LastFrame = 0;  // last asked for in
  };
  std::map<std::pair<bool, int>, Open> _open;           // by (bold, outline)
  std::map<std::tuple<int, bool, int>, Face> _metrics;  // by (size, bold, outline)
  std::uint64_t _frame = 0;
  std::uint64_t _leftAt = 0;  // the last frame of the screen left behind
  bool _leaving = false;
  std::optional<std::filesystem::path> _files[2];  // [bold]: found path
  std::string _bytes[2];                           // [bold]: the file, read when first opened
  bool _searched[2] = {false, false};
  std::optional<std::uint64_t> _digests[2];
  const TtfLibrary* _ttf = nullptr;
  bool _ttfTried = false, _ttfStarted = false;
};

}  // namespace bw
