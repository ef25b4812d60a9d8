/*
 * Checks which save folder is chosen from the environment, how it is made on disk and what is
 * reported when it cannot be used. Each environment case sets both variables itself and puts them
 * back before the next one. The Ensure tests work in a temporary folder of their own, where an
 * empty result means success and anything else is the text of the reason.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ScopedEnvVar.h"
#include "StoreTestFolder.h"
#include "platform/SaveFolder.h"

namespace bw {
namespace {

using storetest::PermissionBits;
using storetest::ScopedEnvVar;
using storetest::StoreTestFolder;
using storetest::WriteBytes;

TEST(SaveFolderTest, DefaultFollowsTheDesktopDataFolderRules) {
  const struct {
    const char* Xdg;
    const char* Home;
    const char* Expected;
  } cases[] = {
      {"/xdg/data", "/home/ada", "/xdg/data/brickwork"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/brickwork"},
      {"", "/home/ada", "/home/ada/.local/share/brickwork"},
      {nullptr, "/home/ada", "/home/ada/.local/share/brickwork"},
      {nullptr, nullptr, "./brickwork-save"},
      {nullptr, "", "./brickwork-save"},
  };
  for (const auto& c : cases) {
    // A null char pointer cannot be formatted as a string, so an unset variable is spelled out.
    SCOPED_TRACE(fmt::format("XDG_DATA_HOME={} HOME={}", c.Xdg ? c.Xdg : "(unset)", c.Home ? c.Home : "(unset)"));
    ScopedEnvVar xdg("XDG_DATA_HOME", c.Xdg);
    ScopedEnvVar home("HOME", c.Home);
    EXPECT_EQ(SaveFolder::Default(), std::filesystem::path(c.Expected));
  }
}

TEST(SaveFolderTest, EnsureCreatesEveryMissingLevelOwnerOnly) {
  StoreTestFolder temp;
  const auto folder = temp.Path() / "share" / "brickwork";
  EXPECT_EQ(SaveFolder::Ensure(folder), std::nullopt);
  EXPECT_EQ(PermissionBits(temp.Path() / "share"), 0700u);
  EXPECT_EQ(PermissionBits(folder), 0700u);

  // An existing folder is accepted as it is.
  std::filesystem::permissions(folder, std::filesystem::perms(0750));
  // 0750 differs from the 0700 given at creation, so an Ensure that reset the mode would show
  // here.
  EXPECT_EQ(SaveFolder::Ensure(folder), std::nullopt);
  EXPECT_EQ(PermissionBits(folder), 0750u);
}

TEST(SaveFolderTest, EnsureExplainsWhyAFolderCannotBeUsed) {
  StoreTestFolder temp;
  WriteBytes(temp.Path() / "file", "x");
  // The second path runs through a regular file, so no folder can be made beneath it.
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {temp.Path() / "file", "exists and is not a folder"},
      {temp.Path() / "file" / "save", "cannot create"},
      {"", "empty path"},
  };
  for (const auto& [folder, reason] : cases) {
    SCOPED_TRACE(folder.string());
    const auto error = SaveFolder::Ensure(folder);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(reason), std::string::npos) << *error;
  }
}

}  // namespace
}  // namespace bw
