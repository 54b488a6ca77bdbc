#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "app/regulator_records.hpp"
#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

struct Kind {
  std::string name;
  std::string fileName;
  const RecordLayout& layout;
};

const Kind kInds[] = {
    {"fixed", "FXDICREG.DAT", kFixedRecordLayout},
    {"adjustable", "VARICREG.DAT", kAdjustableRecordLayout},
};

void putBits(std::string& record, int offset, std::uint32_t bits) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(bits >> (8 * i));
}

// Singles a damaged or hand-made data file may hold: every NaN, both
// infinities, both zeros, the smallest and largest.
const std::uint32_t kOddSingles[] = {
    0x7FC00000, 0xFFC00000, 0x7FC00001, 0x7F800001, 0xFFFFFFFF, 0x7FBFFFFF, 0x7F800000, 0xFF800000,
    0x80000000, 0x00000000, 0x00000001, 0x807FFFFF, 0x7F7FFFFF, 0xFF7FFFFF, 0x3F800000,
};

// Records of every kind of content the CSV can show: names of any code
// page 437 byte but zero (blank ones included), any 16-bit number, the singles above.
std::string recordFile(const RecordLayout& layout, std::mt19937& random, int count) {
  std::string bytes;
  for (int r = 0; r < count; ++r) {
    std::string record(layout.slotLength, '\0');
    for (const FieldLayout& field : layout.fields) {
      switch (field.type) {
        case FieldType::name: {
          const bool blank = r % 7 == 3;
          for (int i = 0; i < field.width; ++i) {
            record[field.offset + i] = blank ? ' ' : static_cast<char>(1 + random() % 255);
          }
          break;
        }
        case FieldType::int16: {
          const auto value = static_cast<std::uint16_t>(random());
          record[field.offset] = static_cast<char>(value & 0xFF);
          record[field.offset + 1] = static_cast<char>(value >> 8);
          break;
        }
        case FieldType::single:
          putBits(record, field.offset,
                  random() % 2 == 0 ? kOddSingles[random() % std::size(kOddSingles)]
                                    : static_cast<std::uint32_t>(random()));
          break;
      }
    }
    bytes += record;
  }
  return bytes;
}

TEST(RegcatRoundTrip, DumpThenBuildGivesTheSameBytesForAnyRecordFile) {
  std::mt19937 random(17);
  for (const Kind& kind : kInds) {
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(kind.name + " trial " + std::to_string(trial));
      ScratchFolder folder;
      const std::string original = recordFile(kind.layout, random, 1 + trial % 30);
      writeFile(folder / kind.fileName, original);
      const RegcatResult dumped = runInProcess({"dump", folder / kind.fileName});
      ASSERT_EQ(dumped.status, 0) << dumped.err;
      writeFile(folder / "dumped.csv", dumped.out);
      const RegcatResult built = runInProcess({"build", kind.name, folder / "dumped.csv", folder / "BUILT.DAT"});
      ASSERT_EQ(built.status, 0) << built.err;
      EXPECT_EQ(readFile(folder / "BUILT.DAT"), original);
    }
  }
}

TEST(RegcatRoundTrip, NonFiniteValuesAreWrittenExactlyAndWarnedAboutOnBuild) {
  ScratchFolder folder;
  std::string record(28, '\0');
  record.replace(0, 9, "LM317    ");
  putBits(record, 9, 0x7FC00001);   // a NaN with a payload
  putBits(record, 13, 0xFF800000);  // -infinity
  putBits(record, 17, 0x80000000);  // -0
  record[21] = 40;
  writeFile(folder / "VARICREG.DAT", record);
  const RegcatResult dumped = runInProcess({"dump", folder / "VARICREG.DAT"});
  EXPECT_EQ(dumped.out,
            "name,max_output_voltage,min_output_voltage,max_current,max_input_voltage\n"
            "LM317,nan(0x7FC00001),-inf,-0,40\n");
  writeFile(folder / "in.csv", dumped.out);
  const RegcatResult built = runInProcess({"build", "adjustable", folder / "in.csv", folder / "OUT.DAT"});
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(readFile(folder / "OUT.DAT"), record);
  EXPECT_EQ(built.err, "regcat: warning: " + (folder / "in.csv") +
                           ":2: field max_output_voltage: nan is not a finite number\n"
                           "regcat: note: 1 record; the program shows 5 pages of the adjustable catalogue, pages 2 to "
                           "5 as zeros\n");
}

TEST(RegcatRoundTrip, OnlyTheNanFormsDumpWritesAreRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"nan(0x7F800000)", "\"nan(0x7F800000)\" holds the bits of no NaN"},
      {"nan(123)", "\"nan(123)\" is not a NaN as dump writes it (nan, -nan or nan(0xBITS))"},
      {"NAN", "\"NAN\" is not a NaN as dump writes it (nan, -nan or nan(0xBITS))"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    ScratchFolder folder;
    writeFile(folder / "in.csv",
              "name,output_voltage,max_current,max_input_voltage,min_input_voltage\n7805,5," + text + ",35,7\n");
    const RegcatResult result = runInProcess({"build", "fixed", folder / "in.csv", folder / "OUT.DAT"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "regcat: " + (folder / "in.csv") + ":2: field max_current: " + message + "\n");
  }
}

}  // namespace
}  // namespace trelkova::testing
