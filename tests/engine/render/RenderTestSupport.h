/*
 * Gives the render tests real files to draw and ways to judge the pixels that come out. A TempData
 * writes its pictures into a folder of its own, then builds the Resources that a renderer is
 * created from, and deletes the folder when it goes. Near is the one colour comparison: PixelIs
 * uses it to check a single pixel, and FindInk uses it to tell drawn pixels from background and
 * gather them into an Ink box. The pixel helpers read the renderer's current frame, so a test must
 * draw before it calls them.
 */
#pragma once
// Shared by the render tests: a throw-away data folder with known images, and pixel helpers
// over a real offscreen SDL renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/render/SdlRenderer.h"

namespace bw::test {

// Plain shapes whose pixels are easy to predict.
inline constexpr std::string_view SquareSvg =  // all white
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect width="100" height="100" fill="#ffffff"/></svg>)";
inline constexpr std::string_view HalvesSvg =  // left half red, right half blue, 2:1
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100" width="200" height="100">)"
    R"(<rect width="100" height="100" fill="#ff0000"/><rect x="100" width="100" height="100" fill="#0000ff"/></svg>)";
inline constexpr std::string_view InsetSvg =  // a green square over the middle half
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect x="25" y="25" width="50" height="50" fill="#00ff00"/></svg>)";
inline constexpr std::string_view DimSvg =  // a popup's dim: one translucent colour all over
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)"
    R"(<!-- behind a popup --><rect x="0" y="0" width="16" height="16" fill="#0b0a24" fill-opacity="0.72"/></svg>)";

class TempData final {
 public:
  TempData() {
    // The process id keeps test processes running at the same time apart, and the counter keeps
    // several folders within one process apart, as when a test makes a second TempData beside its
    // fixture's.
    static int counter = 0;
    _root = std::filesystem::temp_directory_path() /
            ("bw-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_root);
    Write("art/t/square.svg", SquareSvg);
    Write("art/t/halves.svg", HalvesSvg);
    Write("art/t/inset.svg", InsetSvg);
    Write("art/t/dim.svg", DimSvg);
    Write("art/t/broken.svg", "<svg this is not a picture");
    // Sized in pixels with no viewBox: still stretched to the drawn rect.
    Write(
        "art/t/sized.svg",
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="200px" height="100px">)"
        R"(<rect width="100" height="100" fill="#ff0000"/><rect x="100" width="100" height="100" fill="#0000ff"/></svg>)");
    _resources = std::make_unique<Resources>(_root);
  }
  ~TempData() {
    // The error_code form reports a failed removal instead of throwing, since an exception leaving
    // a destructor would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }
  // Two objects naming one folder would let the first one destroyed delete it under the other.
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  void Write(const std::string& rel, std::string_view text) const {
    const auto file = _root / rel;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text can be read back
    // as soon as Write returns. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& Root() const { return _root; }
  const Resources& Data() const { return *_resources; }
  Resources& MutableData() { return *_resources; }  // to switch art variants

 private:
  std::filesystem::path _root;
  std::unique_ptr<Resources> _resources;
};

inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color White{1, 1, 1, 1};

// Alpha is not compared. The default tolerance allows about 5 steps of 255 in each channel, which
// absorbs rounding in blends.
inline bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// Returns an AssertionResult rather than a bool so that a failed EXPECT_TRUE prints the colour
// found next to the one expected.
inline ::testing::AssertionResult PixelIs(SdlRenderer& r, int x, int y, Color expected, float tolerance = 0.02f) {
  const Color c = r.ReadPixel(x, y);
  if (Near(c, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << c.r << ", " << c.g << ", " << c.b
                                       << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                       << ")";
}

// The box around every pixel in area that differs from the background.
struct Ink {
  // Starts inside out so that the first pixel found replaces all four edges. Without ink the edges
  // and centre mean nothing, so check Any() first. With X0 = 10 and X1 = 12 the width is 3 and the
  // centre 11.
  int X0 = 1 << 30, Y0 = 1 << 30, X1 = -1, Y1 = -1;  // inclusive
  int Count = 0;
  bool Any() const { return Count > 0; }
  float CenterX() const { return (X0 + X1) * 0.5f; }
  float CenterY() const { return (Y0 + Y1) * 0.5f; }
  int Width() const { return Any() ? X1 - X0 + 1 : 0; }
  int Height() const { return Any() ? Y1 - Y0 + 1 : 0; }
};

// x1 and y1 are exclusive, unlike the edges of the result. The tolerance is wider than for
// PixelIs, so the faintest smoothed edge pixels count as background.
inline Ink FindInk(SdlRenderer& r, int x0, int y0, int x1, int y1, Color background, float tolerance = 0.1f) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (Near(r.ReadPixel(x, y), background, tolerance)) continue;
      ink.X0 = std::min(ink.X0, x);
      ink.Y0 = std::min(ink.Y0, y);
      ink.X1 = std::max(ink.X1, x);
      ink.Y1 = std::max(ink.Y1, y);
      ++ink.Count;
    }
  return ink;
}

}  // namespace bw::test
