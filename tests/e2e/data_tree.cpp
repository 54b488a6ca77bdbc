#include "e2e/data_tree.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "e2e/harness/pty_session.hpp"

namespace trelkova::e2e {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "trelkova-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

DataTree::DataTree() {
  fs::create_directories(root() / "bin");
  fs::create_directories(root() / "share/trelkova/drive_c");
  fs::copy_file(programUnderTest(), executable(), fs::copy_options::overwrite_existing);
  fs::permissions(executable(), fs::perms::owner_all, fs::perm_options::add);
}

DataTree DataTree::withBundledCatalogue() {
  DataTree tree;
  fs::create_directories(tree.dataFolder());
  fs::path bundled = bundledCatalogueFolder();
  int copied = 0;
  if (fs::is_directory(bundled)) {
    for (const auto& entry : fs::directory_iterator(bundled)) {
      if (!entry.is_regular_file()) continue;
      fs::copy_file(entry.path(), tree.dataFolder() / entry.path().filename());
      ++copied;
    }
  }
  if (copied == 0) throw std::runtime_error("the build has made no catalogue in " + bundled.string());
  return tree;
}

DataTree DataTree::withDataFiles(const std::map<std::string, std::string>& files) {
  DataTree tree;
  fs::create_directories(tree.dataFolder());
  for (const auto& [name, bytes] : files) writeFile(tree.dataFolder() / name, bytes);
  return tree;
}

DataTree DataTree::withoutDataFolder() { return DataTree(); }

TreeContents DataTree::snapshot() const {
  TreeContents contents;
  fs::path share = root() / "share/trelkova";
  for (const auto& entry : fs::recursive_directory_iterator(share)) {
    std::string name = fs::relative(entry.path(), share).string();
    if (entry.is_directory()) {
      contents[name + "/"] = "";
    } else {
      contents[name] = readFile(entry.path());
    }
  }
  return contents;
}

}  // namespace trelkova::e2e
