#pragma once
// What `find` prints: the job, the parts that fit best first, those that do
// not with the reasons, and the advice; as a readable table, as CSV or as JSON.
#include <optional>
#include <string>
#include <vector>

#include "regcat/regulator_assessment.hpp"

namespace trelkova {

enum class ReportFormat { table, csv, json };

struct FindResult {
  RegulatorJob job;
  std::vector<Assessment> assessments;  // ranked
  std::optional<std::string> advice;    // a switching regulator fits better
  std::vector<std::string> notes;       // about the sources read
  bool wide = false;                    // the table may pass 80 columns
};

std::string formatFindReport(const FindResult& result, ReportFormat format);

// "5 V at 0.8 A from 12 V", "from 10.8 to 13.2 V".
std::string describeJob(const RegulatorJob& job);

}  // namespace trelkova
