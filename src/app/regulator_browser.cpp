#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "app/program.hpp"
#include "app/regulator_records.hpp"
#include "console/number_format.hpp"
#include "console/text.hpp"

namespace trelkova {

namespace {

constexpr std::string_view kHelpLine = "        <N> for next pg       <B> back 1 pg        <Q> to quit.      ";
constexpr std::string_view kDeviceCaptionLine = "                 Device =                         ";
constexpr std::string_view kPageLabel = " PAGE   ";
constexpr std::string_view kDataFolder = "C:\\TRELKOVA\\";

// What the two browsers differ in; everything else is one structure.
struct Catalogue {
  const RecordLayout& records;
  int markerColumn;
  std::string_view marker;
  void (*drawRecord)(TextScreen& screen, std::span<const std::uint8_t> bytes);
};

// One data line: the label and the value without line end, the unit ending it.
template <typename Number>
void dataLine(TextScreen& s, int row, TextView label, Number value, TextView unit) {
  s.moveCursor(row, 16);
  s.writeText(label, false);
  writeNumber(s, value, false);
  s.writeText(unit, true);
}

template <std::size_t N>
void deviceName(TextScreen& s, const std::array<std::uint8_t, N>& name) {
  s.moveCursor(8, 42);
  s.writeText(TextView(reinterpret_cast<const char*>(name.data()), N), true);
}

// Rows 9-17, columns 16-65, black on light grey.
void greyPanel(TextScreen& s) {
  s.setColors(0, 7);
  for (int row = 9; row <= 17; ++row) {
    s.moveCursor(row, 16);
    s.writeText(repeatChar(50, ' '), true);
  }
}

void drawFixedRecord(TextScreen& s, std::span<const std::uint8_t> bytes) {
  const FixedRegulatorRecord r = decodeFixedRecord(bytes.first<FixedRegulatorRecord::kSize>());
  deviceName(s, r.deviceName);
  greyPanel(s);
  dataLine(s, 10, " Regulated output voltage is ", r.outputVoltage, "volts            ");
  dataLine(s, 12, " Maximum current capability is ", r.maxCurrent, "amps          ");
  dataLine(s, 14, " Maximum recommended input voltage is ", r.maxInputVoltage, "volts  ");
  dataLine(s, 16, " Minimum recommended input voltage is ", r.minInputVoltage, "volts  ");
}

void drawAdjustableRecord(TextScreen& s, std::span<const std::uint8_t> bytes) {
  const VariableRegulatorRecord r = decodeAdjustableRecord(bytes.first<VariableRegulatorRecord::kSize>());
  deviceName(s, r.deviceName);
  greyPanel(s);
  dataLine(s, 10, " Maximum regulated output voltage is ", r.maxOutputVoltage, "volts");
  dataLine(s, 12, " Minimum regulated output voltage is ", r.minOutputVoltage, "volts");
  dataLine(s, 14, " Maximum current capability is", r.maxCurrent, "amps");
  dataLine(s, 16, " Maximum recommended input voltage is", r.maxInputVoltage, "volts");
}

constexpr Catalogue kFixedCatalogue{
    .records = kFixedRecordLayout,
    .markerColumn = 1,
    .marker = " LAST PAGE ",
    .drawRecord = drawFixedRecord,
};
constexpr Catalogue kAdjustableCatalogue{
    .records = kAdjustableRecordLayout,
    .markerColumn = 2,
    .marker = " LAST PAGE",
    .drawRecord = drawAdjustableRecord,
};

void drawPage(TextScreen& s, const Catalogue& catalogue, float page, std::span<const std::uint8_t> record) {
  s.setColors(15, 1);
  s.moveCursor(1, 1);
  s.writeText(kPageLabel, false);
  writeNumber(s, page, true);
  if (page == static_cast<float>(catalogue.records.pages)) {
    s.moveCursor(1, catalogue.markerColumn);
    s.writeText(catalogue.marker, true);
  }
  s.moveCursor(8, 16);
  s.writeText(kDeviceCaptionLine, true);
  catalogue.drawRecord(s, record);
}

void browse(Program& program, const Catalogue& catalogue) {
  TextScreen& s = program.screen;
  Keyboard& keyboard = program.keyboard;
  const float lastPage = static_cast<float>(catalogue.records.pages);

  const Text path = Text(kDataFolder) + Text(catalogue.records.fileName);
  program.files.openRecordFile(path, 1, catalogue.records.slotLength, kRecordAccessMode);
  float page = 1;
  Text lastKey;
  std::array<std::uint8_t, std::max(FixedRegulatorRecord::kSize, VariableRegulatorRecord::kSize)> record{};

  for (;;) {
    s.setColors(0, 3);
    s.clearScreen();

    // Paging wraps at both ends, judged on the key that ended the last pass.
    if (textEquals(toUpper(lastKey), "B") && page == 0) page = lastPage;
    if (textEquals(toUpper(lastKey), "N") && page == lastPage + 1) page = 1;

    const auto bytes = std::span(record).first(static_cast<std::size_t>(catalogue.records.readLength));
    program.files.readRecord(1, roundToLong(page), bytes);
    drawPage(s, catalogue, page, bytes);

    for (;;) {
      s.setColors(15, 1);
      s.moveCursor(1, 12);
      s.writeText(kHelpLine, true);
      lastKey = keyboard.pollKey();
      const Text upperKey = toUpper(lastKey);
      if (textEquals(upperKey, "N")) {
        page += 1;
      } else if (textEquals(upperKey, "B")) {
        page -= 1;
      } else if (textEquals(upperKey, "Q")) {
        return;  // file number 1 stays open; the main loop's reset closes it
      }
      const Text first = leftChars(toUpper(lastKey), 1);
      if (textEquals(first, "N") || textEquals(first, "B")) break;
    }
  }
}

}  // namespace

void browseFixedRegulators(Program& program) { browse(program, kFixedCatalogue); }

void browseVariableRegulators(Program& program) { browse(program, kAdjustableCatalogue); }

}  // namespace trelkova
