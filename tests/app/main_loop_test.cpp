// Whole sessions of the main loop on fakes: the dispatch, the notice, Q back
// to the menu and 3 to quit.
#include <gtest/gtest.h>

#include "runtime/call_place.hpp"
#include "runtime/runtime_error.hpp"
#include "support/program_fixture.hpp"
#include "support/screen_model.hpp"

namespace trelkova::testing {
namespace {

enum class Outcome { orderlyEnd, breakEnd, failure, scriptRanOut };

struct Result {
  Outcome outcome;
  int errorNumber = 0;
  CallPlace place{};
};

Result run(ProgramFixture& f) {
  try {
    runProgram(f.program);
  } catch (const ProgramEnding& e) {
    return {e.kind == ProgramEnding::orderly ? Outcome::orderlyEnd : Outcome::breakEnd};
  } catch (const RuntimeFailure& failure) {
    return {Outcome::failure, failure.errorNumber, currentCallPlace()};
  } catch (const ScriptExhausted&) {
    return {Outcome::scriptRanOut};
  }
  return {Outcome::scriptRanOut};
}

TEST(MainLoop, WholeSessionThroughBothCataloguesAndQuit) {
  ProgramFixture f;
  f.tree.copyBundledCatalogue();
  const auto fixedBefore = f.tree.readFile("FXDICREG.DAT");
  const auto adjustableBefore = f.tree.readFile("VARICREG.DAT");
  f.keys.type("\r1\rnnbq2\rbnq3\r");

  EXPECT_EQ(run(f).outcome, Outcome::orderlyEnd);
  EXPECT_TRUE(sameCells(f.screen.cells(), ExpectedCells(attr(15, 1)).cells));
  EXPECT_EQ(f.screen.row(), 1);
  EXPECT_EQ(f.screen.column(), 1);
  EXPECT_TRUE(f.keys.keys.empty());
  EXPECT_FALSE(f.files.isBound(1)) << "the reset before the last menu closed it";
  EXPECT_EQ(f.tree.readFile("FXDICREG.DAT"), fixedBefore);
  EXPECT_EQ(f.tree.readFile("VARICREG.DAT"), adjustableBefore);
}

// After the selection, q and then 3: a browser takes the q and the menu then
// quits; the notice would take "q3" as its entry and the menu would wait.
TEST(MainLoop, SelectionsWorthOneOpenTheFixedCatalogue) {
  for (const char* selection : {"1", " 1", "1.0", "1e0", "+1", "01"}) {
    ProgramFixture f;
    f.tree.copyBundledCatalogue();
    f.keys.type("\r").type(selection).type("\rq3\r");
    EXPECT_EQ(run(f).outcome, Outcome::orderlyEnd) << selection;
  }
}

TEST(MainLoop, OtherSelectionsShowTheNoticeAndReturnToTheMenu) {
  for (const char* selection : {"", "1.5", "0", "4", "abc", "-1"}) {
    ProgramFixture f;
    f.keys.type("\r").type(selection).type("\r\r3\r");
    EXPECT_EQ(run(f).outcome, Outcome::orderlyEnd) << selection;
    EXPECT_EQ(f.display.bells, 1) << selection;
  }
}

TEST(MainLoop, SecondVisitOpensFileNumberOneAgain) {
  ProgramFixture f;
  f.tree.copyBundledCatalogue();
  f.keys.type("\r1\rq1\rq2\rq2\rq3\r");
  EXPECT_EQ(run(f).outcome, Outcome::orderlyEnd);
}

TEST(MainLoop, LabelLineLeftOnDoesNotEndTheRun) {
  ProgramFixture f;
  f.keys.type("\r").press(KeyPress{20, 0}).type("\r\r3\r");
  EXPECT_EQ(run(f).outcome, Outcome::orderlyEnd);
  EXPECT_EQ(f.display.bells, 1) << "Enter with the empty entry gave the notice";
}

TEST(MainLoop, FailuresNameTheirCallPlace) {
  struct Case {
    const char* keys;
    bool withData;
    int error;
    CallPlace place;
  } cases[] = {
      {"\r1E400\r", true, errOverflow, {0x0002, 0x0017}},
      {"\r1.5%\r", true, errTypeMismatch, {0x0002, 0x0017}},
      {"\r1\r", false, errPathNotFound, {0x0002, 0x0026}},
      {"\r2\r", false, errPathNotFound, {0x0002, 0x0034}},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    if (c.withData) {
      f.tree.copyBundledCatalogue();
    } else {
      std::filesystem::create_directories(f.tree.root() / "drive_c");  // the drive, without its TRELKOVA folder
    }
    f.keys.type(c.keys);
    const Result r = run(f);
    EXPECT_EQ(r.outcome, Outcome::failure) << c.keys;
    EXPECT_EQ(r.errorNumber, c.error) << c.keys;
    EXPECT_EQ(r.place.block, c.place.block) << c.keys;
    EXPECT_EQ(r.place.position, c.place.position) << c.keys;
    EXPECT_TRUE(atTopLevel()) << "the screen call was left by the unwinding";
    if (!c.withData) {
      EXPECT_FALSE(std::filesystem::exists(f.tree.dataFolder())) << "nothing is created";
    }
  }
}

// The end of redirected input inside a line entry: the report names the
// place where runProgram called the screen that was reading.
TEST(MainLoop, FailuresInsideTheScreensNameThePlaceOfTheScreenCall) {
  struct Case {
    const char* keys;
    CallPlace place;
  } cases[] = {
      {"", {0x0001, 0x0011}},       // title screen
      {"\r", {0x0002, 0x000D}},     // main menu
      {"\r7\r", {0x0002, 0x0050}},  // notice
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.keys.console = false;
    f.keys.type(c.keys);
    const Result r = run(f);
    EXPECT_EQ(r.outcome, Outcome::failure) << c.keys;
    EXPECT_EQ(r.errorNumber, errInputPastEndOfFile) << c.keys;
    EXPECT_EQ(r.place.block, c.place.block) << c.keys;
    EXPECT_EQ(r.place.position, c.place.position) << c.keys;
  }
}

TEST(MainLoop, CtrlCAtTheMenuIsTheBreak) {
  ProgramFixture f;
  f.keys.type("\r12").press(KeyPress{3, 0});
  EXPECT_EQ(run(f).outcome, Outcome::breakEnd);
}

}  // namespace
}  // namespace trelkova::testing
