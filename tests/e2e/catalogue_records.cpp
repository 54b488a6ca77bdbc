#include "e2e/catalogue_records.hpp"

#include <cstring>

namespace trelkova::e2e {
namespace {

void appendInt16(std::string& out, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  out += static_cast<char>(bits & 0xFF);
  out += static_cast<char>(bits >> 8);
}

void appendFloat(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

std::string integerText(int value) { return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value); }

std::string encodeFixedFile(const std::vector<FixedRecord>& records, char tailFill) {
  std::string out;
  for (const auto& r : records) {
    out += r.name.substr(0, 7);
    out.append(7 - std::min<std::size_t>(7, r.name.size()), ' ');
    appendInt16(out, r.outputVoltage);
    appendFloat(out, r.maxCurrent);
    appendInt16(out, r.maxInputVoltage);
    appendInt16(out, r.minInputVoltage);
    out.append(3, tailFill);
  }
  return out;
}

std::string encodeAdjustableFile(const std::vector<AdjustableRecord>& records, char tailFill) {
  std::string out;
  for (const auto& r : records) {
    out += r.name.substr(0, 9);
    out.append(9 - std::min<std::size_t>(9, r.name.size()), ' ');
    appendFloat(out, r.maxOutputVoltage);
    appendFloat(out, r.minOutputVoltage);
    appendFloat(out, r.maxCurrent);
    appendInt16(out, r.maxInputVoltage);
    out.append(5, tailFill);
  }
  return out;
}

std::vector<FixedRecord> sampleFixedCatalogue() {
  std::vector<FixedRecord> records;
  for (int n = 1; n <= 25; ++n) {
    FixedRecord r;
    char name[8];
    std::snprintf(name, sizeof name, "RG%02d   ", n);
    r.name = name;
    r.outputVoltage = static_cast<std::int16_t>(n + 1);
    r.maxCurrent = static_cast<float>(n) * 0.5f;  // .5, 1, 1.5, ... 12.5: exact in a single
    r.maxCurrentText = " " + (n / 2 == 0 ? std::string() : std::to_string(n / 2)) + (n % 2 ? ".5" : "");
    r.maxInputVoltage = static_cast<std::int16_t>(30 + n);
    r.minInputVoltage = static_cast<std::int16_t>(n + 3);
    records.push_back(r);
  }
  records[1].name = std::string("RG02\0\0\0", 7);  // fill of zero bytes, shown as blanks
  records[2].outputVoltage = -12;                  // a negative-output device
  records[2].minInputVoltage = -15;
  records[6].name = "RGX-7AB";  // all seven characters used
  return records;
}

std::vector<AdjustableRecord> sampleAdjustableCatalogue() {
  return {
      {"ADJ01    ", 37.0f, " 37", 1.25f, " 1.25", 1.5f, " 1.5", 40},
      {"ADJ02    ", 32.5f, " 32.5", 1.5f, " 1.5", 0.1f, " .1", 35},
      {"ADJ03    ", 57.0f, " 57", 1.25f, " 1.25", 3.0f, " 3", 60},
      {"ADJUSTA-4", 33.0f, " 33", 0.5f, " .5", 5.0f, " 5", 35},
      {"ADJ05-NEG", -1.25f, "-1.25", -37.0f, "-37", 0.5f, " .5", -40},
  };
}

FixedRecord zeroFixedRecord() { return {std::string(7, '\0'), 0, 0.0f, " 0", 0, 0}; }

AdjustableRecord zeroAdjustableRecord() { return {std::string(9, '\0'), 0.0f, " 0", 0.0f, " 0", 0.0f, " 0", 0}; }

}  // namespace trelkova::e2e
