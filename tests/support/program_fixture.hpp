#pragma once
// The whole program on fakes: a scripted keyboard, the in-memory screen and a
// temporary data tree (share/trelkova with its drive folders).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "host/posix_host_files.hpp"
#include "support/fakes.hpp"

namespace trelkova::testing {

class TempDataTree {
 public:
  TempDataTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trelkova-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  ~TempDataTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempDataTree(const TempDataTree&) = delete;
  TempDataTree& operator=(const TempDataTree&) = delete;

  // share/trelkova: the folder that holds the drive folders.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path dataFolder() const { return root_ / "drive_c" / "TRELKOVA"; }

  void makeDataFolder() const { std::filesystem::create_directories(dataFolder()); }
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    makeDataFolder();
    std::ofstream(dataFolder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The catalogue the build generated from data/*.csv.
  void copyBundledCatalogue() const {
    makeDataFolder();
    const std::filesystem::path built = std::filesystem::path(TRELKOVA_BUILD_DIR) / "share/trelkova/drive_c/TRELKOVA";
    for (const char* name : {"FXDICREG.DAT", "VARICREG.DAT"})
      std::filesystem::copy_file(built / name, dataFolder() / name, std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<std::uint8_t> readFile(const std::string& name) const {
    std::ifstream in(dataFolder() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path root_;
};

struct ProgramFixture {
  TempDataTree tree;
  FakeDisplay display;
  FakeKeySource keys;
  TextScreen screen{&display};
  Keyboard keyboard{screen, keys};
  PosixHostFiles hostFiles{tree.root().string()};
  FileTable files{hostFiles};
  ProgramVariables variables;
  Program program{screen, keyboard, files, variables};
};

}  // namespace trelkova::testing
