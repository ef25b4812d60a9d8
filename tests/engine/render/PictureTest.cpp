// Pictures made at run time: decoding a downloaded file under its limits (formats, bytes,
// pixels read from the header before decoding), drawing a shelved picture, and the web colours
// that data files give.

#include <gtest/gtest.h>

#include <string>

#include "engine/HtmlColor.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/RenderTestSupport.h"
#include "support/TestPictures.h"

namespace bw {
namespace {

// Makes picture files in memory, some of them deliberately broken, and checks that decoding gives
// either the expected pixels or no picture and an error naming the reason. A decoded picture then
// goes onto the shelf, and the name that Put returns is what the renderer draws it by. The colour
// parser at the end is tested on its own. The two constants are packed pixels with alpha in the
// top byte, then red, green and blue; test::Red and test::Blue are separate values used for
// reading the screen.
constexpr std::uint32_t Red = 0xffff0000, Blue = 0xff0000ff;

TEST(PictureDecoderTest, DecodesPngAndJpegIntoItsPixels) {
  for (const test::PictureFile kind : {test::PictureFile::Png, test::PictureFile::Jpeg}) {
    SCOPED_TRACE(kind == test::PictureFile::Png ? "png" : "jpeg");
    const std::string file = test::MakePicture(64, 32, kind);
    ASSERT_FALSE(file.empty());
    const PictureDecodeResult r = DecodePicture(file, {});
    ASSERT_NE(r.Picture, nullptr) << r.Error;
    EXPECT_EQ(r.Picture->Width, 64);
    EXPECT_EQ(r.Picture->Height, 32);
    // Has to stop the test on failure, because the pixels are indexed directly below.
    ASSERT_EQ(r.Picture->Pixels.size(), 64u * 32u);
    auto near = [](std::uint32_t a, std::uint32_t b) {  // JPEG is lossy
      // Compares the four 8-bit channels one at a time, each allowed to differ by up to 24 of 255.
      for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 24) return false;
      return true;
    };
    // The index is row * width + column: row 16, columns 8 and 56, far from the middle of the
    // picture, where JPEG could blend the two colours.
    EXPECT_TRUE(near(r.Picture->Pixels[16 * 64 + 8], Red));
    EXPECT_TRUE(near(r.Picture->Pixels[16 * 64 + 56], Blue));
  }
}

TEST(PictureDecoderTest, RefusesWhatIsNotAPictureWithinItsLimits) {
  std::string png = test::MakePicture(8, 8);
  std::string lying = png;  // a small file whose header claims 40000 x 40000 pixels
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, highest byte first, so 00
  // 00 9c 40 reads as 40000. The header's checksum is not updated, yet the error expected is the
  // one about size.
  lying[16] = lying[20] = 0;
  lying[17] = lying[21] = 0;
  lying[18] = lying[22] = static_cast<char>(0x9c);
  lying[19] = lying[23] = 0x40;
  // A chunk after the header whose length runs far past the end: the decoder must not read on.
  std::string overlong = png;
  // Offset 33 is just past the header chunk: 8 bytes of signature, then 4 + 4 + 13 + 4. The length
  // given is 0x8001, or 32769 bytes. The literal is split because the 'b' of bKGD would otherwise
  // be read as part of the hex escape, and the count of 12 is passed because the text contains
  // zero bytes.
  overlong.insert(33, std::string("\x00\x00\x80\x01"
                                  "bKGD"
                                  "\x00\x01\x2d\xde",
                                  12));
  const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
  const std::string bmp = "BM" + std::string(60, '\0');
  struct Case {
    const char* Name;
    std::string Bytes;
    PictureLimits Limits;
    const char* Why;
  };
  // The cuts are chosen by PNG layout: the end chunk is exactly 12 bytes, and 20 bytes stop after
  // the width, before the height.
  const Case cases[] = {
      {"a web page", "<html><body>not found</body></html>", {}, "not a PNG or JPEG"},
      {"a GIF", gif, {}, "not a PNG or JPEG"},
      {"a BMP", bmp, {}, "not a PNG or JPEG"},
      {"empty", "", {}, "not a PNG or JPEG"},
      {"too wide a PNG", test::MakePicture(2049, 4), {}, "2049x4 pixels"},
      {"too tall a JPEG", test::MakePicture(4, 2049, test::PictureFile::Jpeg), {}, "4x2049 pixels"},
      {"a header that claims a huge picture", lying, {}, "40000x40000 pixels"},
      {"more bytes than allowed", png, {.MaxBytes = png.size() - 1}, "bytes, more than"},
      {"cut short", png.substr(0, png.size() / 2), {}, "cut short or damaged"},
      {"without its end chunk", png.substr(0, png.size() - 12), {}, "ends before its end chunk"},
      {"a chunk longer than the file", overlong, {}, "a chunk runs past the end"},
      {"a PNG without its header chunk", png.substr(0, 20), {}, "gives no size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const PictureDecodeResult r = DecodePicture(c.Bytes, c.Limits);
    EXPECT_EQ(r.Picture, nullptr);
    // Looks for a part of the message, so its wording around that part may change.
    EXPECT_NE(r.Error.find(c.Why), std::string::npos) << r.Error;
  }
  EXPECT_NE(DecodePicture(test::MakePicture(2048, 4), {}).Picture, nullptr) << "the limit itself is allowed";
}

TEST(PictureShelfTest, AShelvedPictureDrawsLikeAFileAndEachPutIsANewName) {
  test::TempData data;
  auto renderer = SdlRenderer::CreateOffscreen(Screen{200, 100, 160}, data.Data());
  ASSERT_NE(renderer, nullptr);
  const PictureDecodeResult decoded = DecodePicture(test::MakePicture(20, 10), {});
  ASSERT_NE(decoded.Picture, nullptr);
  PictureShelf& shelf = data.Data().Pictures();
  const std::string name = shelf.Put("offer1", decoded.Picture);
  EXPECT_TRUE(PictureShelf::IsPictureName(name));
  // Same key and same picture, still another name; the first name goes on drawing below.
  EXPECT_NE(shelf.Put("offer1", decoded.Picture), name);

  renderer->Clear(test::Black);
  ImageDraw draw;
  draw.Image = name;
  // The 20 x 10 picture is stretched ten times, so x = 40 and x = 160 show its columns 4 and 16,
  // well to either side of the middle.
  draw.Dst = {0, 0, 200, 100};
  renderer->DrawImage(draw);
  EXPECT_TRUE(test::PixelIs(*renderer, 40, 50, test::Red));
  EXPECT_TRUE(test::PixelIs(*renderer, 160, 50, test::Blue));

  draw.Image = std::string(PictureShelf::Prefix) + "never-put/1";  // draws nothing, breaks nothing
  // Without this clear, the red of the earlier draw would still be at the point read below.
  renderer->Clear(test::Black);
  renderer->DrawImage(draw);
  EXPECT_TRUE(test::PixelIs(*renderer, 40, 50, test::Black));
}

TEST(HtmlColorTest, ReadsTheWebsForms) {
  struct Case {
    const char* Text;
    std::optional<Color> Expected;
  };
  // The short forms double each digit: #f80 is ff 88 00, and #0f08 is 00 ff 00 with alpha 88.
  // Names are read in any letter case, and five digits fit none of the forms.
  const Case cases[] = {
      {"#FFE066", Color{1.0f, 0xe0 / 255.0f, 0x66 / 255.0f, 1.0f}},
      {"#7cffb2", Color{0x7c / 255.0f, 1.0f, 0xb2 / 255.0f, 1.0f}},
      {"#f80", Color{1.0f, 0x88 / 255.0f, 0.0f, 1.0f}},
      {"#ff000080", Color{1.0f, 0.0f, 0.0f, 0x80 / 255.0f}},
      {"#0f08", Color{0.0f, 1.0f, 0.0f, 0x88 / 255.0f}},
      {"Orange", Color{1.0f, 0xa5 / 255.0f, 0.0f, 1.0f}},
      {"", std::nullopt},
      {"#12345", std::nullopt},
      {"#GGGGGG", std::nullopt},
      {"FFE066", std::nullopt},
      {"goldish", std::nullopt},
  };
  // Compared exactly, so a parsed channel must equal its byte divided by 255 as a float.
  for (const Case& c : cases) EXPECT_EQ(ParseHtmlColor(c.Text), c.Expected) << c.Text;
}

}  // namespace
}  // namespace bw
