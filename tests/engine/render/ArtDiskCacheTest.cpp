// Art rasterised in one run and read back from the cache folder in the next: the same pixels
// without rasterising; a changed file, another size or a damaged cache file is rasterised
// again; the folder stays within its budget by dropping what was used longest ago. The first
// frame's text is kept the same way, and read back without opening a font.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RenderTestSupport.h"
#include "engine/render/ArtDiskCache.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"

using namespace bw;
using namespace bw::test;

namespace {

class ArtDiskCacheTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return data.Root() / "cache"; }

  // A run of the game: a new renderer (empty caches) drawing the image at a size.
  std::vector<std::uint32_t> Draw(ArtDiskCache& disk, const std::string& path, RectF dst) {
    auto renderer = SdlRenderer::CreateOffscreen(Screen{200, 200, 160}, data.Data());
    EXPECT_NE(renderer, nullptr);
    renderer->Textures().SetDiskCache(&disk);
    renderer->Clear(Black);
    ImageDraw d;
    d.Image = path;
    d.Dst = dst;
    renderer->DrawImage(d);
    return renderer->ReadFrame();
  }
  // A run that draws the outlined title (with its shadow) in its first frame, then a counter
  // in its second; the faces it opened by then, and both frames.
  struct TextRun {
    std::vector<std::uint32_t> First, Second;
    std::size_t FacesOpened = 0;
  };
  TextRun DrawTexts(ArtDiskCache& disk) {
    auto renderer = SdlRenderer::CreateOffscreen(Screen{400, 200, 160}, data.Data());
    EXPECT_NE(renderer, nullptr);
    renderer->Texts().SetDiskCache(&disk);
    TextStyle title;
    title.SizePx = 60;
    title.Fill = {1.0f, 0.85f, 0.3f, 1.0f};
    title.OutlinePx = 5;
    title.Outline = {0.1f, 0.05f, 0.2f, 1.0f};
    title.ShadowOffset = {0, 4};
    TextRun run;
    renderer->Clear(Black);
    renderer->DrawText("Brickwork", {10, 10, 380, 90}, title);
    run.First = renderer->ReadFrame();
    run.FacesOpened = renderer->Fonts().Count();
    renderer->Clear(Black);
    renderer->DrawText("Brickwork", {10, 10, 380, 90}, title);
    renderer->DrawText("1,250", {10, 110, 380, 80}, title);
    run.Second = renderer->ReadFrame();
    return run;
  }
  std::size_t FilesInFolder() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) n += e.path().extension() == ".px";
    return n;
  }

  TempData data;
};

TEST_F(ArtDiskCacheTest, ALaterRunReadsTheArtBackWithTheSamePixels) {
  ArtDiskCache first(Folder());
  const auto drawn = Draw(first, "art/t/halves.svg", {10, 10, 120, 60});
  EXPECT_EQ(first.Stores(), 1u);
  EXPECT_EQ(first.Loads(), 0u);

  ArtDiskCache later(Folder());
  EXPECT_EQ(Draw(later, "art/t/halves.svg", {10, 10, 120, 60}), drawn);
  EXPECT_EQ(later.Loads(), 1u);
  EXPECT_EQ(later.Stores(), 0u);

  // Another size, and the same path with new content, are rasterised (and kept) afresh.
  Draw(later, "art/t/halves.svg", {10, 10, 60, 30});
  EXPECT_EQ(later.Loads(), 1u);
  data.Write("art/t/halves.svg", InsetSvg);
  const auto changed = Draw(later, "art/t/halves.svg", {10, 10, 120, 60});
  EXPECT_NE(changed, drawn);
  EXPECT_EQ(later.Loads(), 1u);
  EXPECT_EQ(later.Stores(), 2u);
}

TEST_F(ArtDiskCacheTest, ADamagedFileIsRasterisedAgainAndReplaced) {
  ArtDiskCache first(Folder());
  const auto drawn = Draw(first, "art/t/inset.svg", {0, 0, 100, 100});
  ASSERT_EQ(FilesInFolder(), 1u);
  const auto file = std::filesystem::directory_iterator(Folder())->path();
  for (const std::uintmax_t size : {std::uintmax_t{10}, std::filesystem::file_size(file) - 1}) {
    std::filesystem::resize_file(file, size);  // cut short, as by a full disk or a killed run
    ArtDiskCache later(Folder());
    EXPECT_EQ(Draw(later, "art/t/inset.svg", {0, 0, 100, 100}), drawn) << size;
    EXPECT_EQ(later.Loads(), 0u) << size;
    EXPECT_EQ(later.Stores(), 1u) << size;
  }
  std::ofstream(file, std::ios::binary | std::ios::app) << "trailing";
  ArtDiskCache later(Folder());
  EXPECT_EQ(Draw(later, "art/t/inset.svg", {0, 0, 100, 100}), drawn);
  EXPECT_EQ(later.Loads(), 0u);
}

TEST_F(ArtDiskCacheTest, TheFolderKeepsWithinItsBudgetDroppingWhatWasUsedLongestAgo) {
  const std::size_t one = 24 + 100 * 100 * 4;
  ArtDiskCache disk(Folder(), 4 * one + 100);  // room for four 100 x 100 pictures
  for (int i = 0; i < 4; ++i) {
    Draw(disk, "art/t/square.svg", {0, 0, 100.0f - static_cast<float>(i), 100});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // tells their ages apart
  }
  EXPECT_EQ(FilesInFolder(), 4u);
  ArtDiskCache later(Folder(), 4 * one + 100);
  Draw(later, "art/t/square.svg", {0, 0, 100, 100});  // the oldest, used again: now the newest
  EXPECT_EQ(later.Loads(), 1u);
  Draw(later, "art/t/inset.svg", {0, 0, 100, 100});  // a fifth: the ones used longest ago go
  EXPECT_LE(FilesInFolder(), 3u);
  ArtDiskCache last(Folder(), 4 * one + 100);
  Draw(last, "art/t/square.svg", {0, 0, 100, 100});
  Draw(last, "art/t/inset.svg", {0, 0, 100, 100});
  EXPECT_EQ(last.Loads(), 2u);
}

TEST_F(ArtDiskCacheTest, TheFirstFramesTextIsReadBackWithoutAFontAndLaterTextIsNotKept) {
  ArtDiskCache first(Folder());
  const TextRun drawn = DrawTexts(first);
  EXPECT_GT(drawn.FacesOpened, 0u);
  EXPECT_EQ(first.Stores(), 2u);  // the title and its shadow's silhouette; not the second frame's counter
  EXPECT_EQ(FilesInFolder(), 2u);

  ArtDiskCache later(Folder());
  const TextRun again = DrawTexts(later);
  EXPECT_EQ(again.First, drawn.First);
  EXPECT_EQ(again.Second, drawn.Second);
  EXPECT_EQ(again.FacesOpened, 0u);
  EXPECT_EQ(later.Loads(), 2u);
  EXPECT_EQ(later.Stores(), 0u);

  // A damaged file (cut short, or with its layout figures gone) is rendered again and replaced.
  for (const auto& e : std::filesystem::directory_iterator(Folder())) std::filesystem::resize_file(e.path(), 30);
  ArtDiskCache damaged(Folder());
  const TextRun redrawn = DrawTexts(damaged);
  EXPECT_EQ(redrawn.First, drawn.First);
  EXPECT_GT(redrawn.FacesOpened, 0u);
  EXPECT_EQ(damaged.Loads(), 0u);
  EXPECT_EQ(damaged.Stores(), 2u);
}

TEST_F(ArtDiskCacheTest, AFolderThatCannotBeMadeOnlyCostsTheRasterising) {
  data.Write("blocked", "a file where the folder should be");
  ArtDiskCache disk(data.Root() / "blocked" / "art");
  const auto drawn = Draw(disk, "art/t/halves.svg", {10, 10, 120, 60});
  EXPECT_EQ(disk.Stores(), 0u);
  ArtDiskCache none(Folder());
  EXPECT_EQ(Draw(none, "art/t/halves.svg", {10, 10, 120, 60}), drawn);
}

}  // namespace
