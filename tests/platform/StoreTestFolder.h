#pragma once
// A fresh folder under the system temp folder for one test, removed with everything in it
// when the test ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace bw::storetest {

class StoreTestFolder final {
 public:
  StoreTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    _path = pattern;
  }
  ~StoreTestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  StoreTestFolder(const StoreTestFolder&) = delete;
  StoreTestFolder& operator=(const StoreTestFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Where a test leaves pictures worth a look: BW_SHOTS/<name> when BW_SHOTS is set (kept there),
// otherwise a fresh temporary folder, removed with everything in it when the test ends.
class PictureFolder final {
 public:
  explicit PictureFolder(const std::string& name) {
    if (const char* shots = std::getenv("BW_SHOTS"); shots != nullptr && *shots != '\0') {
      _path = std::filesystem::path(shots) / name;
      std::error_code ec;
      std::filesystem::create_directories(_path, ec);
      if (ec) ADD_FAILURE() << "cannot make " << _path << ": " << ec.message();
    } else {
      _path = _temp.emplace().Path();
    }
  }

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::optional<StoreTestFolder> _temp;
  std::filesystem::path _path;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline unsigned PermissionBits(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace bw::storetest
