#pragma once
// Regulator data files made by the tests, and the texts their pages must show.
#include <cstdint>
#include <string>
#include <vector>

namespace trelkova::e2e {

// One record of FXDICREG.DAT, with the text its current is written as.
struct FixedRecord {
  std::string name;  // 7 code page 437 codes, fill included
  std::int16_t outputVoltage = 0;
  float maxCurrent = 0;
  std::string maxCurrentText;  // the digits as the console number format writes them, sign position first
  std::int16_t maxInputVoltage = 0;
  std::int16_t minInputVoltage = 0;
};

// One record of VARICREG.DAT.
struct AdjustableRecord {
  std::string name;  // 9 codes
  float maxOutputVoltage = 0;
  std::string maxOutputVoltageText;
  float minOutputVoltage = 0;
  std::string minOutputVoltageText;
  float maxCurrent = 0;
  std::string maxCurrentText;
  std::int16_t maxInputVoltage = 0;
};

// Files of 20- and 28-byte slots; the unread tail of every slot holds `tailFill`.
std::string encodeFixedFile(const std::vector<FixedRecord>& records, char tailFill = '\xEE');
std::string encodeAdjustableFile(const std::vector<AdjustableRecord>& records, char tailFill = '\xEE');

// A catalogue of 25 and one of 5 records with varied, known contents: full-width
// and zero-filled names, negative values, fractions.
std::vector<FixedRecord> sampleFixedCatalogue();
std::vector<AdjustableRecord> sampleAdjustableCatalogue();
// The record a page shows when its slot lies beyond the end of the file.
FixedRecord zeroFixedRecord();
AdjustableRecord zeroAdjustableRecord();

// The console number format of a 16-bit integer: sign position, then digits.
std::string integerText(int value);

}  // namespace trelkova::e2e
