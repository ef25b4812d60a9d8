/*
 * Checks how game data is read from a root folder: which paths are accepted, what the errors say,
 * how large or deeply nested a file may be, and how the root itself is found. The fixture builds a
 * small data tree in a temporary folder, and tests add files to it and read them back by relative
 * path. A failed read gives an empty result, with the reason in the error out-parameter or,
 * without one, in the log. Messages are compared in full, so a change of wording in the reader
 * needs a change here.
 */
#include <gtest/gtest.h>

#include "ScopedEnvVar.h"
#include "StoreTestFolder.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace bw {
namespace {

using storetest::ScopedEnvVar;
using storetest::StoreTestFolder;
using storetest::WriteBytes;

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Root() / "Levels");
    WriteBytes(Root() / "Levels" / "Level_1.json", R"({"rows": 3, "bricks": [1, 2, 3]})");
    WriteBytes(Root() / "Levels" / "..notes.txt", "two dots start this name");
    // Lies beside the root, not in it. Because the file exists, a path that escaped would succeed,
    // and the refusals can't be mistaken for a missing file.
    WriteBytes(_folder.Path() / "outside.json", R"({"secret": true})");
  }
  std::filesystem::path Root() const { return _folder.Path() / "data"; }

  StoreTestFolder _folder;
};

TEST_F(ResourcesTest, ReadsTextAndJsonUnderTheRoot) {
  Resources resources(Root());
  std::string error;
  auto level = resources.ReadJson("Levels/Level_1.json", &error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ((*level)["rows"], 3);
  EXPECT_EQ((*level)["bricks"].size(), 3u);
  // ".." only counts as a whole path part; a name that starts with dots is fine.
  EXPECT_EQ(resources.ReadText("./Levels/..notes.txt", &error), "two dots start this name") << error;

  // Binary files (sounds) come back byte for byte, zero bytes and all.
  std::string wav(70000, '\0');
  // The bytes run through 0 to 250 and repeat every 251, since 7 and 251 share no factor: index 36
  // gives 252 % 251 = 1. Zeros, line breaks and bytes above 127 all occur, so a read in text mode
  // or one that stops at a zero would show.
  for (std::size_t i = 0; i < wav.size(); ++i) wav[i] = static_cast<char>(i * 7 % 251);
  WriteBytes(Root() / "sound.wav", wav);
  EXPECT_EQ(resources.ReadText("sound.wav", &error), wav) << error;
  // An empty file is a successful read of "", which differs from the empty result of a failure.
  WriteBytes(Root() / "empty.txt", "");
  EXPECT_EQ(resources.ReadText("empty.txt", &error), "") << error;
}

TEST_F(ResourcesTest, AnArtVariantReplacesOnlyTheArtItHas) {
  std::filesystem::create_directories(Root() / "art" / "bricks");
  std::filesystem::create_directories(Root() / "art" / "variants" / "colorblind" / "bricks");
  WriteBytes(Root() / "art" / "bricks" / "red.svg", "red");
  WriteBytes(Root() / "art" / "bricks" / "bomb.svg", "bomb");
  WriteBytes(Root() / "art" / "variants" / "colorblind" / "bricks" / "red.svg", "orange");
  // Named after the variant but outside art/, so switching the variant must leave it alone.
  WriteBytes(Root() / "Levels" / "colorblind.txt", "not art");
  Resources resources(Root());
  const unsigned before = resources.Generation();
  resources.SetArtVariant("colorblind");
  // The generation has to change with the variant, because holders of decoded art compare it to
  // learn that their copy is stale.
  EXPECT_NE(resources.Generation(), before) << "caches of decoded art must read it again";
  EXPECT_EQ(resources.ReadText("art/bricks/red.svg"), "orange");
  EXPECT_EQ(resources.ReadText("art/bricks/bomb.svg"), "bomb") << "no variant of it: the usual art";
  EXPECT_EQ(resources.ReadText("Levels/colorblind.txt"), "not art");
  // An empty name switches back to the usual art.
  resources.SetArtVariant("");
  EXPECT_EQ(resources.ReadText("art/bricks/red.svg"), "red");
  resources.SetArtVariant("../../outside");
  EXPECT_EQ(resources.ReadText("art/bricks/red.svg"), "red") << "a variant is a folder name, never a path";
}

TEST_F(ResourcesTest, RejectsPathsThatCouldLeaveTheRoot) {
  const std::string absolute = (_folder.Path() / "outside.json").string();
  // Pairs a path with its full message, which begins with the path as given. "Levels/.." leads
  // only to the root itself and is still refused, because a ".." part is rejected wherever it
  // points. The last path needs its length of 24 (19 characters, the zero byte, then ".png"); a C
  // file call would stop at the zero and open Level_1.json, which exists.
  const std::pair<std::string, std::string> cases[] = {
      {absolute, absolute + ": absolute paths are not allowed"},
      {"../outside.json", "../outside.json: '..' is not allowed in data paths"},
      {"Levels/../../outside.json", "Levels/../../outside.json: '..' is not allowed in data paths"},
      {"Levels/..", "Levels/..: '..' is not allowed in data paths"},
      {"..", "..: '..' is not allowed in data paths"},
      {"Levels\\Level_1.json", "Levels\\Level_1.json: use '/' to separate folders, not '\\'"},
      {"", ": empty path"},
      {std::string("Levels/Level_1.json\0.png", 24),
       std::string("Levels/Level_1.json\0.png", 24) + ": path contains a NUL byte"},
  };
  Resources resources(Root());
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(resources.ReadText(path, &error));
    EXPECT_EQ(error, expected);
    EXPECT_FALSE(resources.ReadJson(path, &error));
  }
}

TEST_F(ResourcesTest, ReportsMissingFilesAndFolders) {
  Resources resources(Root());
  std::string error;
  EXPECT_FALSE(resources.ReadJson("Levels/Level_3.json", &error));
  EXPECT_EQ(error, "Levels/Level_3.json: not found");
  // A folder does exist under this name, so it gets a message of its own instead of "not found".
  EXPECT_FALSE(resources.ReadText("Levels", &error));
  EXPECT_EQ(error, "Levels: is a folder, not a file");

  // Without an error out-parameter the reason is logged instead of lost.
  Log::ScopedCapture capture;
  EXPECT_FALSE(resources.ReadText("Levels/Level_3.json"));
  EXPECT_TRUE(capture.Contains("Levels/Level_3.json: not found"));
}

TEST_F(ResourcesTest, InvalidJsonNamesFileLineAndColumn) {
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": tru\n}",
       "Levels/Bad.json: invalid JSON at line 3 column 11: syntax error while parsing value - invalid literal"},
      // What the parser last read is never quoted: it may be a secret setting, or megabytes long.
      {"{\"AdsAppKey\": \"bw-secret-7f3a\" \"Other\": 1}",
       "Levels/Bad.json: invalid JSON at line 1 column 38: syntax error while parsing object - unexpected string "
       "literal; expected '}'"},
      {"{\"AdsAppKey\": \"bw-secret-7f3a\u0001\"}",
       "Levels/Bad.json: invalid JSON at line 1 column 30: syntax error while parsing value - invalid string: "
       "control character U+0001 (SOH) must be escaped to \\u0001"},
      {"{\"Moves\": 1e999}", "Levels/Bad.json: invalid JSON: a number is too large for a double"},
      {"[1, 2,]",
       "Levels/Bad.json: invalid JSON at line 1 column 7: syntax error while parsing value - unexpected "
       "']'; expected '[', '{', or a literal"},
      {"",
       "Levels/Bad.json: invalid JSON at line 1 column 1: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
  };
  Resources resources(Root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The same file is overwritten for each case, so ReadJson has to read it afresh each time.
    WriteBytes(Root() / "Levels" / "Bad.json", c.Text);
    std::string error;
    EXPECT_FALSE(resources.ReadJson("Levels/Bad.json", &error));
    EXPECT_EQ(error, c.Expected);
  }
}

// A value nested thousands deep would exhaust the stack of whatever walks it; only the first
// bracket past the limit is reported.
TEST_F(ResourcesTest, RefusesDeepNestingBeforeParsing) {
  Resources resources(Root());
  // The opening text is 10 characters and its brace is level 1, so the first '[' is level 2 in
  // column 11. Level 65, the first one past the limit, is then in column 11 + 63 = 74.
  WriteBytes(Root() / "Levels" / "Deep.json",
             "{\"Board\": " + std::string(200000, '[') + std::string(200000, ']') + "}");
  std::string error;
  EXPECT_FALSE(resources.ReadJson("Levels/Deep.json", &error));
  EXPECT_EQ(error, "Levels/Deep.json: invalid JSON at line 1 column 74: nested deeper than 64 levels");
  // Exactly 64 levels still pass, so the limit is inclusive.
  WriteBytes(Root() / "Levels" / "Fine.json", std::string(64, '[') + std::string(64, ']'));
  EXPECT_TRUE(resources.ReadJson("Levels/Fine.json", &error)) << error;
}

// Reads are capped, so a device that never ends or a huge file cannot stall the game.
TEST_F(ResourcesTest, ReadsOnlyRegularFilesUpToALimit) {
  Resources resources(Root());
  // The link sits inside the root and its path is well formed, so the refusal comes from the kind
  // of file it leads to.
  std::filesystem::create_symlink("/dev/zero", Root() / "Levels" / "Level_9.json");
  std::string error;
  EXPECT_FALSE(resources.ReadJson("Levels/Level_9.json", &error));
  EXPECT_EQ(error, "Levels/Level_9.json: not a regular file");

  // Five MiB of spaces between two brackets is valid JSON, so size is the one reason to refuse it.
  // The 4 MiB cap belongs to ReadJson; ReadText takes the same file below.
  WriteBytes(Root() / "big.json", "[" + std::string(5 << 20, ' ') + "]");
  EXPECT_FALSE(resources.ReadJson("big.json", &error));
  EXPECT_EQ(error, "big.json: larger than 4 MiB");
  EXPECT_TRUE(resources.ReadText("big.json", &error)) << "other files may be larger: " << error;
  WriteBytes(Root() / "limit.txt", std::string(1000, 'x'));
  // The third argument is the largest size allowed, in bytes: 1000 bytes pass with a limit of 1000
  // and fail with 999.
  EXPECT_EQ(resources.ReadText("limit.txt", &error, 1000), std::string(1000, 'x')) << error;
  EXPECT_FALSE(resources.ReadText("limit.txt", &error, 999));
  EXPECT_EQ(error, "limit.txt: larger than 999 bytes");
}

TEST(ResourcesFindDataRootTest, OverrideThenEnvironmentThenBuiltInFolders) {
  {
    ScopedEnvVar env("BRICKWORK_DATA", "/from/env");
    // The override wins although the variable is set, and it is returned as given: the folder
    // needn't exist.
    EXPECT_EQ(Resources::FindDataRoot(std::filesystem::path("/from/flag")), "/from/flag");
    EXPECT_EQ(Resources::FindDataRoot(std::nullopt), "/from/env");
  }
  ScopedEnvVar env("BRICKWORK_DATA", "");  // set but empty: ignored
  // With neither source usable the search falls back to the built-in places, so this part needs a
  // real "data" folder that can be found from where the tests run.
  const auto found = Resources::FindDataRoot(std::nullopt);
  EXPECT_EQ(found.filename(), "data");
  EXPECT_TRUE(std::filesystem::is_directory(found)) << found;
}

}  // namespace
}  // namespace bw
