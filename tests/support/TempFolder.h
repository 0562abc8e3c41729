#pragma once
// Helpers for tests that touch real files: a fresh temporary folder per test, whole-file reads and
// writes, and the repository's test data.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport {

// A new empty folder under the system's temporary folder ("<prefix>-XXXXXX"), removed with all it
// holds when the object goes.
class TempFolder final {
 public:
  explicit TempFolder(const std::string& prefix = "merge-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Spit(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// tests/data under the source tree (ctest passes MERGE_SOURCE_DIR; the assets folder is a
// compile definition, and sits beside tests/).
inline std::filesystem::path TestDataDir() {
  if (const char* source = std::getenv("MERGE_SOURCE_DIR")) {
    return std::filesystem::path(source) / "tests" / "data";
  }
  return std::filesystem::path(MERGE_ASSETS_DIR).parent_path() / "tests" / "data";
}

}  // namespace testsupport
