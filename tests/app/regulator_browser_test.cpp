// The catalogue pages on fixture files: layout, paging, keys and damaged data.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "support/program_fixture.hpp"
#include "support/screen_model.hpp"

namespace trelkova::testing {
namespace {

const std::uint8_t kWhiteOnBlue = attr(15, 1);
const std::uint8_t kBlackOnGrey = attr(0, 7);

void put16(std::vector<std::uint8_t>& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void putSingle(std::vector<std::uint8_t>& b, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}
void putName(std::vector<std::uint8_t>& b, std::string_view name) {
  for (char c : name) b.push_back(static_cast<std::uint8_t>(c));
}

// One 20-byte slot; the unread tail carries the given byte.
std::vector<std::uint8_t> fixedSlot(std::string_view name7, int out, float amps, int maxIn, int minIn,
                                    std::uint8_t tail = 0) {
  std::vector<std::uint8_t> b;
  putName(b, name7);
  put16(b, out);
  putSingle(b, amps);
  put16(b, maxIn);
  put16(b, minIn);
  b.insert(b.end(), 3, tail);
  return b;
}

std::vector<std::uint8_t> adjustableSlot(std::string_view name9, float maxOut, float minOut, float amps, int maxIn,
                                         std::uint8_t tail = 0) {
  std::vector<std::uint8_t> b;
  putName(b, name9);
  putSingle(b, maxOut);
  putSingle(b, minOut);
  putSingle(b, amps);
  put16(b, maxIn);
  b.insert(b.end(), 5, tail);
  return b;
}

// 25 fixed records: record n is a "PARTnn " with n volts.
std::vector<std::uint8_t> fixedFile(std::uint8_t tail = 0) {
  std::vector<std::uint8_t> file;
  for (int n = 1; n <= 25; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "PART%02d ", n);
    auto slot = fixedSlot(name, n, 1.5f, 35, n + 2, tail);
    file.insert(file.end(), slot.begin(), slot.end());
  }
  return file;
}

std::vector<std::uint8_t> adjustableFile() {
  std::vector<std::uint8_t> file;
  for (int n = 1; n <= 5; ++n) {
    char name[10];
    std::snprintf(name, sizeof name, "ADJ%d     ", n);
    auto slot = adjustableSlot(name, 37, 1.25f, 1.5f, 40);
    file.insert(file.end(), slot.begin(), slot.end());
  }
  return file;
}

struct BrowserFixture : ProgramFixture {
  // Runs a browser until it returns (Q) or waits for a key the script lacks.
  bool browse(void (*browser)(Program&)) {
    try {
      browser(program);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  std::string row(int r) { return rowText(screen, r); }
  std::string pageField() { return row(1).substr(0, 11); }
};

TEST(FixedBrowser, FirstPageCellByCell) {
  BrowserFixture f;
  f.tree.writeFile("FXDICREG.DAT", fixedFile());
  EXPECT_FALSE(f.browse(browseFixedRegulators));

  ExpectedCells e(attr(0, 3));
  e.text(1, 1, " PAGE    1 ", kWhiteOnBlue);
  e.text(1, 12, "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ", kWhiteOnBlue);
  e.text(8, 16, "                 Device =                         ", kWhiteOnBlue);
  e.text(8, 42, "PART01 ", kWhiteOnBlue);
  e.fill(9, 16, 17, 65, kBlackOnGrey);
  e.text(10, 16, " Regulated output voltage is  1 volts            ", kBlackOnGrey);
  e.text(12, 16, " Maximum current capability is  1.5 amps          ", kBlackOnGrey);
  e.text(14, 16, " Maximum recommended input voltage is  35 volts  ", kBlackOnGrey);
  e.text(16, 16, " Minimum recommended input voltage is  3 volts  ", kBlackOnGrey);
  EXPECT_TRUE(sameCells(f.screen.cells(), e.cells));
  EXPECT_EQ(f.display.lastCursor, CursorShape::hidden);
  EXPECT_TRUE(f.files.isBound(1));
}

TEST(AdjustableBrowser, FirstPageCellByCell) {
  BrowserFixture f;
  f.tree.writeFile("VARICREG.DAT", adjustableFile());
  EXPECT_FALSE(f.browse(browseVariableRegulators));

  ExpectedCells e(attr(0, 3));
  e.text(1, 1, " PAGE    1 ", kWhiteOnBlue);
  e.text(1, 12, "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ", kWhiteOnBlue);
  e.text(8, 16, "                 Device =                         ", kWhiteOnBlue);
  e.text(8, 42, "ADJ1     ", kWhiteOnBlue);
  e.fill(9, 16, 17, 65, kBlackOnGrey);
  e.text(10, 16, " Maximum regulated output voltage is  37 volts", kBlackOnGrey);
  e.text(12, 16, " Minimum regulated output voltage is  1.25 volts", kBlackOnGrey);
  e.text(14, 16, " Maximum current capability is 1.5 amps", kBlackOnGrey);
  e.text(16, 16, " Maximum recommended input voltage is 40 volts", kBlackOnGrey);
  EXPECT_TRUE(sameCells(f.screen.cells(), e.cells));
}

TEST(Browsers, PagingWrapsAndMarksTheLastPage) {
  struct Case {
    void (*browser)(Program&);
    const char* keys;
    const char* field;  // columns 1-11 of row 1
    const char* name;   // from column 42
  } cases[] = {
      {browseFixedRegulators, "n", " PAGE    2 ", "PART02 "},
      {browseFixedRegulators, "b", " LAST PAGE ", "PART25 "},
      {browseFixedRegulators, "bn", " PAGE    1 ", "PART01 "},
      {browseFixedRegulators, "bb", " PAGE    24", "PART24 "},
      {browseFixedRegulators, "bbn", " LAST PAGE ", "PART25 "},
      {browseFixedRegulators, "NNNNNNNNN", " PAGE    10", "PART10 "},
      {browseVariableRegulators, "b", "  LAST PAGE", "ADJ5     "},
      {browseVariableRegulators, "nnnn", "  LAST PAGE", "ADJ5     "},
      {browseVariableRegulators, "nnnnn", " PAGE    1 ", "ADJ1     "},
      {browseVariableRegulators, "B", "  LAST PAGE", "ADJ5     "},
  };
  for (const Case& c : cases) {
    BrowserFixture f;
    f.tree.writeFile("FXDICREG.DAT", fixedFile());
    f.tree.writeFile("VARICREG.DAT", adjustableFile());
    f.keys.type(c.keys);
    EXPECT_FALSE(f.browse(c.browser));
    EXPECT_EQ(f.pageField(), c.field) << c.keys;
    const std::string name = c.name;
    EXPECT_EQ(f.row(8).substr(41, name.size()), name) << c.keys;
  }
}

TEST(Browsers, OtherKeysChangeNothing) {
  BrowserFixture f;
  f.tree.writeFile("FXDICREG.DAT", fixedFile());
  // F8 is code 0 followed by "B"; Ctrl-C; Ctrl-Break; Enter; Esc; a letter; Left.
  f.keys.extended(66).press(KeyPress{3, 0}).press(KeyPress{0, 0}).type("\r\x1bx").extended(75);
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.pageField(), " PAGE    1 ");
  EXPECT_TRUE(f.keys.keys.empty()) << "every key was taken and ignored";
}

TEST(Browsers, QReturnsWithTheFileOpenAndTheNextVisitStartsAtPageOne) {
  for (const char* quit : {"q", "Q"}) {
    BrowserFixture f;
    f.tree.writeFile("FXDICREG.DAT", fixedFile());
    f.keys.type("nn").type(quit);
    EXPECT_TRUE(f.browse(browseFixedRegulators));
    EXPECT_TRUE(f.files.isBound(1));
    EXPECT_EQ(f.pageField(), " PAGE    3 ") << "nothing is drawn on the way out";
    f.files.closeAllFiles();
    EXPECT_FALSE(f.browse(browseFixedRegulators));
    EXPECT_EQ(f.pageField(), " PAGE    1 ");
  }
}

TEST(Browsers, ExactLengthFilesGiveTheLastPageWhole) {
  BrowserFixture f;
  auto fixed = fixedFile();
  fixed.resize(497);
  auto adjustable = adjustableFile();
  adjustable.resize(135);
  f.tree.writeFile("FXDICREG.DAT", fixed);
  f.tree.writeFile("VARICREG.DAT", adjustable);
  f.keys.type("b");
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.row(8).substr(41, 7), "PART25 ");
  EXPECT_EQ(f.row(16).substr(15, 49), " Minimum recommended input voltage is  27 volts  ");
  f.files.closeAllFiles();
  f.keys.type("b");
  EXPECT_FALSE(f.browse(browseVariableRegulators));
  EXPECT_EQ(f.row(8).substr(41, 9), "ADJ5     ");
  EXPECT_EQ(f.row(16).substr(15, 46), " Maximum recommended input voltage is 40 volts");
}

TEST(Browsers, AFileEndingInsideRecordThreeReadsZerosFromThere) {
  BrowserFixture f;
  auto fixed = fixedFile();
  fixed.resize(2 * 20 + 9);  // record 3 keeps its name and output voltage
  f.tree.writeFile("FXDICREG.DAT", fixed);
  f.keys.type("nn");
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.row(8).substr(41, 7), "PART03 ");
  EXPECT_EQ(f.row(10).substr(15, 34), " Regulated output voltage is  3 vo");
  EXPECT_EQ(f.row(12).substr(15, 38), " Maximum current capability is  0 amps");
  f.files.closeAllFiles();
  f.keys.type("nnn");
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.row(8).substr(41, 7), std::string(7, '\0'));
  EXPECT_EQ(f.row(10).substr(15, 34), " Regulated output voltage is  0 vo");
}

TEST(Browsers, AMissingFileIsCreatedEmptyAndShowsZeros) {
  BrowserFixture f;
  f.tree.makeDataFolder();
  EXPECT_FALSE(f.browse(browseVariableRegulators));
  EXPECT_EQ(f.row(8).substr(41, 9), std::string(9, '\0'));
  EXPECT_EQ(f.row(10).substr(15, 45), " Maximum regulated output voltage is  0 volts");
  EXPECT_TRUE(std::filesystem::exists(f.tree.dataFolder() / "VARICREG.DAT"));
  EXPECT_EQ(std::filesystem::file_size(f.tree.dataFolder() / "VARICREG.DAT"), 0u);
}

TEST(Browsers, UnreadTailBytesHaveNoEffect) {
  BrowserFixture plain, tailed;
  plain.tree.writeFile("FXDICREG.DAT", fixedFile(0));
  tailed.tree.writeFile("FXDICREG.DAT", fixedFile(0xFF));
  plain.keys.type("n");
  tailed.keys.type("n");
  plain.browse(browseFixedRegulators);
  tailed.browse(browseFixedRegulators);
  EXPECT_TRUE(sameCells(plain.screen.cells(), tailed.screen.cells()));
}

TEST(Browsers, NegativeValuesAndDamagedNumbers) {
  BrowserFixture f;
  auto file = fixedSlot(std::string_view("LM7905\0", 7), -5, std::numeric_limits<float>::infinity(), -35, -7);
  auto nan = fixedSlot(std::string_view("BAD\0\0\0\0", 7), 0, std::numeric_limits<float>::quiet_NaN(), 0, 0);
  file.insert(file.end(), nan.begin(), nan.end());
  f.tree.writeFile("FXDICREG.DAT", file);
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.row(8).substr(41, 7), std::string("LM7905\0", 7));
  EXPECT_EQ(f.row(10).substr(15, 36), " Regulated output voltage is -5 volt");
  EXPECT_EQ(f.row(12).substr(15, 43), " Maximum current capability is  1.#INF amps");
  EXPECT_EQ(f.row(14).substr(15, 49), " Maximum recommended input voltage is -35 volts  ");
  f.files.closeAllFiles();
  f.keys.type("n");
  EXPECT_FALSE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.row(12).substr(15, 43), " Maximum current capability is  1.#QNAN amp");
}

TEST(Browsers, AKeyTypedDuringDrawingIsTheFirstTheNextPollTakes) {
  BrowserFixture f;
  f.tree.writeFile("FXDICREG.DAT", fixedFile());
  f.keys.type("nxq");
  EXPECT_TRUE(f.browse(browseFixedRegulators));
  EXPECT_EQ(f.pageField(), " PAGE    2 ");
}

}  // namespace
}  // namespace trelkova::testing
