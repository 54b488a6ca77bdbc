#include <gtest/gtest.h>

#include <map>

#include "regcat/regulator_assessment.hpp"
#include "tools/regcat_fixture.hpp"

namespace trelkova::testing {
namespace {

// One line of CSV as find --csv writes it: fields, quoted ones unquoted.
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// find --csv's rows by part name, each as column -> value.
std::map<std::string, std::map<std::string, std::string>> partsByName(const std::string& csv) {
  std::istringstream lines(csv);
  std::string header, line;
  std::getline(lines, header);
  const std::vector<std::string> columns = csvFields(header);
  std::map<std::string, std::map<std::string, std::string>> parts;
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = csvFields(line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < columns.size() && i < fields.size(); ++i) row[columns[i]] = fields[i];
    parts[row["name"]] = row;
  }
  return parts;
}

struct PartAnswer {
  std::string part;
  bool fits;
  std::string heatsink;  // none, needed, copper; empty: not looked at
  std::string figure;    // column=value, e.g. heatsink_theta_sa=9.42; empty: none
  std::string problem;   // a part of the problems text; empty: no problem
};

struct JobAnswer {
  const char* job;
  std::vector<std::string> words;
  int status;
  std::vector<PartAnswer> parts;
  std::vector<std::string> onlyFits;  // when not empty, exactly the parts that fit
  bool everyFitNeedsHeatsink = false;
};

// The bundled catalogue's datasheet columns give the figures; the comments
// show the arithmetic from them.
TEST(RegcatFind, AnswersEachJobFromTheDatasheetFigures) {
  const JobAnswer jobs[] = {
      {"5 V 0.8 A from 12 V",
       {"--volts", "5V", "--amps", "800mA", "--input", "12V"},
       0,
       {
           // 7805: Pd = 7 V * 0.8 A + 12 V * 8 mA = 5.696 W; Tj = 40 + 5.696 * 65 = 410 °C;
           // θSA = (125 - 40) / 5.696 - 5 - 0.5 = 9.42 °C/W.
           {"7805", true, "needed", "heatsink_theta_sa=9.42", ""},
           {"7805", true, "", "junction_bare_c=410.2", ""},
           // LM2940: Pd = 7 * 0.8 + 12 * 0.020 = 5.84 W; θSA = 85 / 5.84 - 3 - 0.5 = 11.05.
           {"LM2940", true, "needed", "heatsink_theta_sa=11.05", ""},
           {"78L05", false, "", "", "rated 0.1 A, the job needs 0.8 A"},
       },
       {},
       true},
      {"5 V 0.1 A from 24 V",
       {"--volts", "5", "--amps", "0.1", "--input", "24", "--kind", "fixed"},
       0,
       {
           // 78L05: Pd = 19 * 0.1 + 24 * 6 mA = 2.044 W; Tj = 40 + 2.044 * 200 = 449 °C.
           {"78L05", false, "", "dissipation_w=2.044",
            "thermal shutdown: 2.04 W in TO-92 (junction 449 °C without a heatsink, limit 125 °C)"},
           {"78L05", false, "", "", "input 24.0 V above the recommended maximum 20.0 V"},
           // 7805: Pd = 19 * 0.1 + 24 * 8 mA = 2.092 W; θSA = 85 / 2.092 - 5.5 = 35.13.
           {"7805", true, "needed", "heatsink_theta_sa=35.13", ""},
       },
       {}},
      {"5 V 1.5 A from 35 V",
       {"--volts", "5", "--amps", "1.5", "--input", "35", "--kind", "fixed"},
       1,
       {
           // 30 V differential: the 7805's limit has folded back to 0.2 A.
           {"7805", false, "", "current_limit_a=0.2", "current limit 0.2 A at 30.0 V differential"},
           {"7805", false, "", "", "input 35.0 V above the recommended maximum 25.0 V"},
       },
       {}},
      {"-12 V 0.1 A from -15 V",
       {"--volts", "-12", "--amps", "0.1", "--input", "-15"},
       0,
       {
           // 7912: Pd = 3 * 0.1 + 15 * 8 mA = 0.42 W, Tj = 40 + 0.42 * 65 = 67 °C.
           {"7912", true, "none", "dissipation_w=0.42", ""},
           // 79L12: Pd = 0.3 + 15 * 6.5 mA = 0.3975 W, Tj = 40 + 0.3975 * 200 = 119.5 °C.
           {"79L12", true, "none", "junction_bare_c=119.5", ""},
           // LM337: Pd = 3 * (0.1 + 10 mA minimum load) = 0.33 W.
           {"LM337", true, "none", "dissipation_w=0.33", ""},
       },
       {"7912", "79L12", "LM337"}},
      {"3.3 V 0.5 A from 5 V",
       {"--volts", "3.3", "--amps", "0.5", "--input", "5", "--kind", "fixed"},
       0,
       {
           // LM1117-3.3: Pd = 1.7 * 0.5 + 5 * 10 mA = 0.9 W; bare 40 + 0.9 * 136 = 162 °C, so the
           // board copper must bring θJA to (125 - 40) / 0.9 = 94 °C/W.
           {"LM1117-3.3", true, "copper", "copper_theta_ja=94.4", ""},
       },
       {"LM1117-3.3"}},
      {"30 V 0.5 A from 45 V",
       {"--volts", "30", "--amps", "0.5", "--input", "45", "--kind", "adjustable"},
       0,
       {
           // LM317: 15 V differential within its 40 V; Pd = 15 * (0.5 + 10 mA) = 7.65 W;
           // θSA = 85 / 7.65 - 4 - 0.5 = 6.61 °C/W.
           {"LM317", true, "needed", "heatsink_theta_sa=6.61", ""},
       },
       {}},
      {"12 V from 20 V with the input range 10.8-13.2 below dropout",
       {"--volts", "12", "--amps", "0.5", "--input", "10.8-13.2", "--kind", "fixed"},
       1,
       {{"7812", false, "", "", "input below the recommended minimum: needs 15.0 V"}},
       {}},
  };
  for (const JobAnswer& job : jobs) {
    SCOPED_TRACE(job.job);
    std::vector<std::string> words{"find", "--csv"};
    words.insert(words.end(), job.words.begin(), job.words.end());
    const RegcatResult result = runExecutable(words);
    EXPECT_EQ(result.status, job.status) << result.err;
    const auto parts = partsByName(result.out);
    for (const PartAnswer& answer : job.parts) {
      SCOPED_TRACE(answer.part);
      ASSERT_TRUE(parts.contains(answer.part)) << result.out;
      const auto& row = parts.at(answer.part);
      EXPECT_EQ(row.at("fits"), answer.fits ? "yes" : "no") << row.at("problems");
      if (!answer.heatsink.empty()) {
        EXPECT_EQ(row.at("heatsink"), answer.heatsink);
      }
      if (!answer.figure.empty()) {
        const std::size_t equals = answer.figure.find('=');
        EXPECT_EQ(row.at(answer.figure.substr(0, equals)), answer.figure.substr(equals + 1));
      }
      if (answer.problem.empty()) {
        EXPECT_EQ(row.at("problems"), "");
      } else {
        EXPECT_NE(row.at("problems").find(answer.problem), std::string::npos) << row.at("problems");
      }
    }
    std::vector<std::string> fitting;
    for (const auto& [name, row] : parts) {
      if (row.at("fits") != "yes") continue;
      fitting.push_back(name);
      if (job.everyFitNeedsHeatsink) {
        EXPECT_EQ(row.at("heatsink"), "needed") << name;
      }
    }
    if (!job.onlyFits.empty()) {
      std::vector<std::string> expected = job.onlyFits;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(fitting, expected);
    }
  }
}

TEST(RegcatFind, APositiveSupplyForANegativeOutputGivesNoDeviceAndAHint) {
  const RegcatResult result = runExecutable({"find", "--volts", "-12", "--amps", "0.1", "--input", "15"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "regcat: no device gives -12 V at 0.1 A from 15 V: a negative output needs a negative supply; give the "
            "input negative, e.g. --input -15\n");
}

TEST(RegcatFind, TheTableRanksNoHeatsinkFirstAndSaysWhatFails) {
  const RegcatResult result =
      runExecutable({"find", "--volts", "5", "--amps", "0.1", "--input", "24", "--kind", "fixed", "--ambient", "40C"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& out = result.out;
  EXPECT_TRUE(out.starts_with("5 V at 0.1 A from 24 V, ambient 40 °C\n")) << out;
  // The heatsinks by θSA, largest first: the 78T05 (38.6) before the 7805 (35.1).
  EXPECT_LT(out.find("78T05"), out.find("7805 "));
  EXPECT_LT(out.find("Does not fit:"), out.find("78L05"));
  EXPECT_NE(out.find("allowing θCS 0.5 °C/W between case and heatsink"), std::string::npos) << out;
  EXPECT_NE(out.find("Advice: a switching regulator fits this job better"), std::string::npos) << out;
}

TEST(RegcatFind, JsonHasTheJobAndEveryCandidate) {
  const RegcatResult result = runExecutable({"find", "--json", "--volts", "-12", "--amps", "100mA", "--input", "-15"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(
      result.out.starts_with("{\n  \"job\": {\"volts\": -12, \"amps\": 0.1, \"input_low\": -15, "
                             "\"input_high\": -15, \"ambient\": 40},\n  \"theta_cs\": 0.5,\n  \"advice\": null,"))
      << result.out;
  EXPECT_NE(result.out.find("{\"name\": \"7912\", \"kind\": \"fixed\", \"page\": 16, \"fits\": true"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(result.out.ends_with("\n  ]\n}\n"));
}

// A folder of data files, as today's scripts give with --data: page fields only.
TEST(RegcatFind, AFolderOfDataFilesIsSearchedByItsPageFields) {
  const RegcatResult result =
      runInProcess({"find", "--data", TRELKOVA_BUILD_DIR "/share/trelkova/drive_c/TRELKOVA", "--volts", "5", "--amps",
                    "1", "--input", "12", "--kind", "fixed", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto parts = partsByName(result.out);
  EXPECT_EQ(parts.at("7805").at("fits"), "yes");
  EXPECT_EQ(parts.at("7805").at("heatsink"), "unknown");
  EXPECT_EQ(parts.at("78L05").at("problems"), "rated 0.1 A, the job needs 1.0 A");
}

TEST(RegcatFind, AMissingCatalogueIsAFault) {
  ScratchFolder folder;
  const RegcatResult result =
      runInProcess({"find", "--data", folder.path(), "--volts", "5", "--amps", "1", "--input", "12"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "regcat: cannot read " + (folder / "FXDICREG.DAT") + ": No such file or directory\n");
}

CatalogueEntry foldingPart() {
  CatalogueEntry part;
  part.currentLimit = 2.2, part.currentLimitDifferential = 5;
  part.foldbackCurrent = 0.2, part.foldbackDifferential = 30;
  return part;
}

TEST(RegulatorAssessment, TheCurrentLimitFoldsBackLinearlyBetweenItsTwoPoints) {
  const CatalogueEntry part = foldingPart();
  const std::pair<double, double> cases[] = {{0, 2.2}, {5, 2.2}, {17.5, 1.2}, {30, 0.2}, {40, 0.2}};
  for (const auto& [differential, limit] : cases) {
    SCOPED_TRACE(differential);
    EXPECT_NEAR(*currentLimitAt(part, differential), limit, 1e-9);
  }
  CatalogueEntry flat = part;
  flat.foldbackCurrent.reset(), flat.foldbackDifferential.reset();
  EXPECT_EQ(*currentLimitAt(flat, 40), 2.2);
  EXPECT_FALSE(currentLimitAt(CatalogueEntry{}, 10));
}

TEST(RegulatorAssessment, PackagesThatTakeAHeatsink) {
  const std::pair<const char*, bool> cases[] = {{"TO-220", true}, {"TO-3", true},     {"TO-220FP", true},
                                                {"TO-92", false}, {"SOT-223", false}, {"", false}};
  for (const auto& [package, takes] : cases) EXPECT_EQ(packageTakesHeatsink(package), takes) << package;
}

TEST(RegulatorAssessment, OutputBoundsAreIncluded) {
  CatalogueEntry fixed;
  fixed.kind = CatalogueKind::fixed, fixed.outputVoltage = -5;
  CatalogueEntry adjustable;
  adjustable.kind = CatalogueKind::adjustable, adjustable.maxOutputVoltage = 37, adjustable.minOutputVoltage = 1.25;
  const std::tuple<double, bool, bool> cases[] = {
      {-5, true, false},    {5, false, true},    {1.25, false, true}, {37, false, true},
      {37.5, false, false}, {1.2, false, false}, {-12, false, false},
  };
  for (const auto& [volts, fixedOffers, adjustableOffers] : cases) {
    SCOPED_TRACE(volts);
    EXPECT_EQ(offersOutput(fixed, volts), fixedOffers);
    EXPECT_EQ(offersOutput(adjustable, volts), adjustableOffers);
  }
}

}  // namespace
}  // namespace trelkova::testing
