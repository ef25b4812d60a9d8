// brickwork_artsheet: rasterises every SVG under data/art (recursively) with the game's own
// renderer, offscreen, onto one PNG contact sheet on a dark background. Each tile shows one
// picture fitted to the tile with its aspect kept, over a faint checker (to see transparency),
// labelled with its path under art/.
//   brickwork_artsheet --out sheet.png [--tile 160] [--columns 10] [--match TEXT...] [--data DIR]
// Exits with 1 when a picture draws nothing (broken or missing file) or the sheet cannot be
// written, so it also checks that the art loads.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/UiImage.h"

namespace {

using namespace bw;

struct Picture {
  std::string RelPath;  // under data/, e.g. "art/ui/star.svg"
  float Aspect = 1.0f;  // width / height; 1 when the file gives none
};

std::vector<Picture> FindPictures(const std::filesystem::path& dataRoot) {
  std::vector<Picture> pictures;
  std::error_code ec;
  const std::filesystem::path art = dataRoot / "art";
  for (std::filesystem::recursive_directory_iterator it(art, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
    const std::string relPath = std::filesystem::relative(it->path(), dataRoot).generic_string();
    pictures.push_back({relPath, UiImage::ImageAspect(dataRoot.string(), relPath).value_or(1.0f)});
  }
  if (ec) Log::Error("{}: cannot list the art: {}", art.string(), ec.message());
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.RelPath < b.RelPath; });
  return pictures;
}

// The label: the path under art/ without ".svg", shrunk until it fits the tile.
void DrawLabel(SdlRenderer& renderer, const std::string& relPath, const RectF& box) {
  std::string label = relPath.substr(relPath.find('/') + 1);
  label = label.substr(0, label.size() - 4);
  TextStyle style;
  style.Bold = true;
  style.Fill = Color{0.88f, 0.86f, 1.0f, 1.0f};
  for (style.SizePx = std::max(11.0f, box.H * 0.7f); style.SizePx > 9.0f; style.SizePx -= 1.0f)
    if (renderer.MeasureText(label, style).x <= box.W) break;
  renderer.PushClip(box);  // a name too long even at the smallest size is cut at the tile's edges
  renderer.DrawText(label, box, style);
  renderer.PopClip();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::filesystem::path dataDir;
  std::vector<std::string> match;
  int tile = 160;
  int columns = 10;
  CLI::App app{"brickwork_artsheet: every SVG under data/art on one labelled PNG contact sheet."};
  app.add_option("--out", out, "The PNG to write")->required();
  app.add_option("--tile", tile, "Tile size in pixels")->check(CLI::Range(32, 1024));
  app.add_option("--columns", columns, "Tiles per row")->check(CLI::Range(1, 64));
  app.add_option("--match", match, "Only the pictures whose path contains one of these texts");
  app.add_option("--data", dataDir, "The data folder (default: found as the game finds it)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  const Resources resources(Resources::FindDataRoot(dataDir.empty() ? std::nullopt : std::optional(dataDir)));
  std::vector<Picture> pictures = FindPictures(resources.Root());
  if (!match.empty())
    std::erase_if(pictures, [&](const Picture& p) {
      return std::none_of(match.begin(), match.end(),
                          [&](const std::string& text) { return p.RelPath.find(text) != std::string::npos; });
    });
  if (pictures.empty()) {
    Log::Error("{}: no SVG under art/{}", resources.Root().string(), match.empty() ? "" : " matches the --match texts");
    return 1;
  }

  const int gap = std::max(6, tile / 16);
  const int labelH = std::max(16, tile / 7);
  columns = std::min<int>(columns, static_cast<int>(pictures.size()));
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  const int cellW = tile + gap, cellH = tile + labelH + gap;
  const Screen sheet{columns * cellW + gap, rows * cellH + gap, 160};
  if (sheet.Width > 8192 || sheet.Height > 8192) {
    Log::Error("a {}x{} sheet is too large: use a smaller --tile or other --columns", sheet.Width, sheet.Height);
    return 1;
  }
  auto renderer = SdlRenderer::CreateOffscreen(sheet, resources);
  if (!renderer) return 1;

  const Color background{0.07f, 0.06f, 0.16f, 1.0f};
  const Color tileDark{0.13f, 0.12f, 0.27f, 1.0f};
  const Color tileLight{0.17f, 0.16f, 0.33f, 1.0f};
  renderer->Clear(background);
  int failures = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& picture = pictures[i];
    const float x = static_cast<float>(gap + static_cast<int>(i) % columns * cellW);
    const float y = static_cast<float>(gap + static_cast<int>(i) / columns * cellH);
    // A checker of eight squares a side under the picture, so transparent parts show.
    const float square = tile / 8.0f;
    for (int cy = 0; cy < 8; ++cy)
      for (int cx = 0; cx < 8; ++cx)
        renderer->FillRect({x + cx * square, y + cy * square, square, square}, (cx + cy) % 2 ? tileLight : tileDark);

    const float inset = std::round(tile * 0.06f), room = tile - 2 * inset;
    const float w = picture.Aspect >= 1 ? room : std::round(room * picture.Aspect);
    const float h = picture.Aspect >= 1 ? std::round(room / picture.Aspect) : room;
    const int pw = std::max(1, static_cast<int>(w)), ph = std::max(1, static_cast<int>(h));
    if (!renderer->Textures().GetExact(picture.RelPath, pw, ph)) {
      std::fprintf(stderr, "%s: draws nothing\n", picture.RelPath.c_str());
      ++failures;
    } else {
      ImageDraw draw;
      draw.Image = picture.RelPath;
      draw.Dst = {x + (tile - w) * 0.5f, y + (tile - h) * 0.5f, w, h};
      renderer->DrawImage(draw);
    }
    DrawLabel(*renderer, picture.RelPath, {x, y + tile, static_cast<float>(tile), static_cast<float>(labelH)});
  }
  renderer->Present();

  std::string error;
  if (!renderer->SavePng(out, &error)) {
    Log::Error("{}", error);
    return 1;
  }
  std::printf("%zu pictures on a %dx%d sheet: %s\n", pictures.size(), sheet.Width, sheet.Height, out.string().c_str());
  return failures == 0 ? 0 : 1;
}
