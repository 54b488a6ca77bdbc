#include "e2e/program_screens.hpp"

#include <cctype>

namespace trelkova::e2e {
namespace {

// A double-line box frame from (top, left) to (bottom, right), frame only.
void frame(ExpectedScreen& s, int top, int left, int bottom, int right, int foreground, int background) {
  int inner = right - left - 1;
  s.repeat(top, left, 1, kDoubleTopLeft, foreground, background)
      .repeat(top, left + 1, inner, kDoubleHorizontal, foreground, background)
      .repeat(top, right, 1, kDoubleTopRight, foreground, background);
  for (int row = top + 1; row < bottom; ++row) {
    s.repeat(row, left, 1, kDoubleVertical, foreground, background)
        .repeat(row, right, 1, kDoubleVertical, foreground, background);
  }
  s.repeat(bottom, left, 1, kDoubleBottomLeft, foreground, background)
      .repeat(bottom, left + 1, inner, kDoubleHorizontal, foreground, background)
      .repeat(bottom, right, 1, kDoubleBottomRight, foreground, background);
}

void shadow(ExpectedScreen& s, int fromRow, int toRow, int column, int width) {
  for (int row = fromRow; row <= toRow; ++row) s.blanks(row, column, column + width - 1, black);
}

// Row 1 of a page: the label and page number, the last-page marker, the help line.
void pageHeader(ExpectedScreen& s, int page, bool lastPage, int markerColumn) {
  std::string number = integerText(page) + " ";
  s.put(1, 1, texts::kPageLabel, brightWhite, blue).put(1, 9, number, brightWhite, blue);
  if (lastPage) {
    s.put(1, markerColumn, markerColumn == 1 ? " LAST PAGE " : " LAST PAGE", brightWhite, blue);
  }
  s.put(1, 12, texts::kHelpLine, brightWhite, blue);
}

void devicePanel(ExpectedScreen& s, const std::string& name) {
  s.put(8, 16, texts::kDeviceCaption, brightWhite, blue).put(8, 42, name, brightWhite, blue);
  for (int row = 9; row <= 17; ++row) s.blanks(row, 16, 65, lightGrey);
}

// A data line: its label, the number with its trailing blank, the unit.
void dataLine(ExpectedScreen& s, int row, std::string_view label, const std::string& number, std::string_view unit) {
  std::string line = std::string(label) + number + " " + std::string(unit);
  s.put(row, 16, line, black, lightGrey);
}

}  // namespace

ExpectedScreen titleScreen() {
  ExpectedScreen s(cyan);
  s.put(1, 1, texts::kFamilyLine, brightWhite, blue);
  // The upper box: the title and the notice line.
  frame(s, 4, 20, 7, 62, yellow, blue);
  s.put(5, 21, texts::kTitleLine, brightWhite, blue);
  s.anyText(6, 21, 41, brightWhite, blue);
  shadow(s, 5, 7, 63, 2);
  shadow(s, 8, 8, 22, 43);
  // The lower box: the description.
  frame(s, 10, 20, 17, 62, yellow, blue);
  for (int i = 0; i < 6; ++i) s.put(11 + i, 21, texts::kDescriptionLines[i], brightWhite, blue);
  shadow(s, 12, 18, 63, 2);
  shadow(s, 18, 18, 22, 43);
  s.blanks(24, 1, 80, blue);
  s.put(25, 1, texts::kPressEnterLine, brightWhite, blue);
  return s;
}

ExpectedScreen mainMenu() {
  ExpectedScreen s(cyan);
  s.put(1, 1, texts::kMenuHeading, brightWhite, blue);
  frame(s, 5, 23, 7, 59, yellow, blue);
  s.put(6, 24, texts::kMenuCaption, yellow, blue);
  for (int row : {8, 10, 12, 14, 16}) s.blanks(row, 23, 60, lightGrey);
  shadow(s, 6, 17, 60, 2);
  shadow(s, 17, 17, 24, 38);
  for (int i = 0; i < 4; ++i) s.put(9 + 2 * i, 23, texts::kMenuChoices[i], black, lightGrey);
  s.blanks(15, 38, 40, blue);  // the input field, over "is"
  s.blanks(24, 1, 80, blue);
  s.put(25, 1, texts::kMenuPrompt, brightWhite, blue);
  return s;
}

ExpectedScreen selectionNotice(bool keyLabelsShown) {
  ExpectedScreen s(blue);
  s.put(11, 15, texts::kNoticeText, brightWhite, blue);
  s.put(13, 18, texts::kNoticePrompt, brightWhite, blue);
  if (keyLabelsShown) s.put(25, 1, texts::kEyLabelLine, brightWhite, blue);
  return s;
}

ExpectedScreen fixedPage(int page, const FixedRecord& r) {
  ExpectedScreen s(cyan);
  pageHeader(s, page, page == 25, 1);
  devicePanel(s, r.name);
  dataLine(s, 10, " Regulated output voltage is ", integerText(r.outputVoltage), "volts            ");
  dataLine(s, 12, " Maximum current capability is ", r.maxCurrentText, "amps          ");
  dataLine(s, 14, " Maximum recommended input voltage is ", integerText(r.maxInputVoltage), "volts  ");
  dataLine(s, 16, " Minimum recommended input voltage is ", integerText(r.minInputVoltage), "volts  ");
  return s;
}

ExpectedScreen adjustablePage(int page, const AdjustableRecord& r) {
  ExpectedScreen s(cyan);
  pageHeader(s, page, page == 5, 2);
  devicePanel(s, r.name);
  dataLine(s, 10, " Maximum regulated output voltage is ", r.maxOutputVoltageText, "volts");
  dataLine(s, 12, " Minimum regulated output voltage is ", r.minOutputVoltageText, "volts");
  dataLine(s, 14, " Maximum current capability is", r.maxCurrentText, "amps");
  dataLine(s, 16, " Maximum recommended input voltage is", integerText(r.maxInputVoltage), "volts");
  return s;
}

ExpectedScreen quitScreen() { return ExpectedScreen(blue); }

bool isReportLine(std::string_view row, std::string_view message) {
  std::string head = std::string(message) + " in module TRELKOVA at address ";
  if (row.substr(0, head.size()) != head) return false;
  std::string_view location = row.substr(head.size());
  if (location.size() < 9) return false;
  for (int i = 0; i < 9; ++i) {
    char c = location[static_cast<std::size_t>(i)];
    bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  // Nothing follows on the row but blanks.
  return location.substr(9).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace trelkova::e2e
