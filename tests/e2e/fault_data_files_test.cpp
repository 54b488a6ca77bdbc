// Data files that are not files: a FIFO in place of a catalogue, opened by a
// user who may only read it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

constexpr uid_t kNobody = 65534;

// Everything in the tree readable and its folders searchable by anyone.
void openToEveryone(const std::filesystem::path& root) {
  using std::filesystem::perms;
  std::filesystem::permissions(
      root, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto type = entry.symlink_status().type();
    if (type == std::filesystem::file_type::directory) {
      std::filesystem::permissions(entry.path(),
                                   perms::group_read | perms::group_exec | perms::others_read | perms::others_exec,
                                   std::filesystem::perm_options::add);
    } else if (type == std::filesystem::file_type::regular) {
      std::filesystem::permissions(entry.path(), perms::group_read | perms::others_read,
                                   std::filesystem::perm_options::add);
    }
  }
}

TEST(FaultDataFiles, AFifoInPlaceOfACatalogueIsAFileThatCannotBeUsedAndNothingWaits) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  const std::filesystem::path fifo = tree.dataFolder() / "FXDICREG.DAT";
  std::filesystem::remove(fifo);
  // Mode 644: its owner may write, anyone else only read.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  SessionOptions options = programIn(tree);
  if (::geteuid() == 0) {
    // The opens for writing must be denied, as they are to anyone but the owner.
    openToEveryone(tree.root());
    options.user = ChildUser{kNobody, kNobody};
  }
  PtySession s(options);
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(asAssertion(s.waitForText(19, 1, texts::kHitAnyKey)));
  EXPECT_TRUE(isReportLine(s.rowText(17), "Path/File access error")) << s.screenDump();
  ASSERT_TRUE(pressKeyAfterPrompt(s));
  EXPECT_EQ(s.waitExit(), exitedWith(255));
  EXPECT_TRUE(terminalHandedBack(s));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "left as it was";
}

}  // namespace
}  // namespace trelkova::e2e
