#pragma once
// A temporary installed tree for one test: T/bin/trelkova beside
// T/share/trelkova/drive_c/TRELKOVA/ with the data files the test chooses.
#include <filesystem>
#include <map>
#include <string>

namespace trelkova::e2e {

// A temporary folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Relative path under T/share/trelkova -> the file's bytes.
using TreeContents = std::map<std::string, std::string>;

class DataTree {
 public:
  // The data folder holds copies of the catalogue the build generated.
  static DataTree withBundledCatalogue();
  // The data folder holds exactly these files (name -> bytes).
  static DataTree withDataFiles(const std::map<std::string, std::string>& files);
  // drive_c exists, its TRELKOVA folder does not.
  static DataTree withoutDataFolder();

  std::filesystem::path root() const { return root_.path(); }
  std::string executable() const { return (root() / "bin" / "trelkova").string(); }
  std::filesystem::path dataFolder() const { return root() / "share/trelkova/drive_c/TRELKOVA"; }
  // Every file under T/share/trelkova with its bytes, to compare before and after a run.
  TreeContents snapshot() const;
  // A scratch file of the test, outside the data tree (for redirected streams).
  std::string scratchFile(const std::string& name) const { return root_.file(name); }

 private:
  DataTree();
  ScratchFolder root_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace trelkova::e2e
