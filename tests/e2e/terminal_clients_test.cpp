// The program inside the terminal multiplexers users run it in, GNU screen
// and tmux, each with its default configuration and each inside the emulator:
// every screen cell by cell with its colours, and every ending hands the
// client's window back as it was found.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/colour_forms.hpp"
#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the wrapper inside the client prints once the program has ended.
constexpr std::string_view kEndMarker = "WRAPPER-AFTER-END";

struct Client {
  const char* name;
  const char* command;  // looked up in PATH
  // TERM of the emulator the client runs in.
  std::string outerTerm;
  // The emulator shows bold in the bright colours, as xterm does by default.
  bool outerBoldIsBright;
  // The client's own rows: tmux keeps its status line below the window.
  int ownRows;
  // TERM for the window; empty where the client picks it from the outer TERM
  // (screen takes screen.<outer TERM> where such an entry exists).
  std::string termInside;
  // COLORTERM of the terminal outside, which both clients pass on to the window; empty for none.
  std::string colorTerm;
  // How the colours reach the emulator; none where bold makes the bright ones.
  std::optional<ColourForm> form;
};

void PrintTo(const Client& client, std::ostream* out) { *out << client.name; }

// screen names its windows' terminal screen.<outer TERM> where the terminfo
// database has such an entry, and plain screen otherwise: with st's TERM
// outside (an xterm-like entry the emulator understands) the windows get the
// plain entry, which has neither background-colour erase nor 16 colours. Its
// bright foregrounds are therefore bold, and they are the PC's colours where
// the terminal outside shows bold in bright colours.
//
// Both entries inside have 256 colours. With COLORTERM=truecolor outside, the
// program in a tmux window sends direct colour, which tmux turns into the
// same 256-colour entries for a 256-colour terminal outside and passes on to
// a direct-colour one; GNU screen (4.x) would drop direct colour, so there
// the program keeps to the entry's 256.
const Client kClients[] = {
    {"screen", "screen", "xterm-256color", false, 0, "", "", ColourForm::palette256},
    {"screen_plain_entry", "screen", "st-256color", true, 0, "screen", "", std::nullopt},
    {"screen_COLORTERM_truecolor", "screen", "xterm-256color", false, 0, "", "truecolor", ColourForm::palette256},
    {"tmux", "tmux", "xterm-256color", false, 1, "tmux-256color", "", ColourForm::palette256},
    {"tmux_COLORTERM_truecolor", "tmux", "xterm-256color", false, 1, "tmux-256color", "truecolor",
     ColourForm::palette256},
    {"tmux_in_a_direct_colour_terminal", "tmux", "xterm-direct", false, 1, "tmux-256color", "truecolor",
     ColourForm::direct},
};

bool isScreen(const Client& client) { return std::string_view(client.command) == "screen"; }

std::string findInPath(const std::string& command) {
  for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    std::string path = std::string(folder) + "/" + command;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

std::string uniqueName() {
  static std::atomic<int> counter{0};
  return "trelkova-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::optional<std::string> readIfThere(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return std::nullopt;
  return readFile(path);
}

// The program under test running in a window of a client, the client in the
// emulator. The window runs a wrapper shell script that notes TERM, the modes
// of the window's terminal before and after, the program's pid and its exit
// status; when told to, it prints a marker, and then it keeps the window open.
class ClientRun {
 public:
  ClientRun(const Client& client, const DataTree& tree) : client_(client), name_(uniqueName()) {
    fs::path home = scratch_.path() / "home";
    fs::create_directory(home);
    fs::path sockets = scratch_.path() / "sockets";
    fs::create_directory(sockets);
    chmod(sockets.c_str(), 0700);  // screen insists on a private socket folder

    // clang-format off
    writeFile(wrapper(), "#!/bin/sh\n"
                         "d=" + shellQuoted(scratch_.path().string()) + "\n"
                         "printf '%s' \"$TERM\" > \"$d/term\"\n"
                         "stty -g > \"$d/modes-before\"\n"
                         "sh -c 'echo $$ > \"$1/pid.new\" && mv \"$1/pid.new\" \"$1/pid\" && exec \"$2\"' sh \"$d\" " +
                             shellQuoted(tree.executable()) + "\n"
                         "status=$?\n"
                         "stty -g > \"$d/modes-after\"\n"
                         "echo $status > \"$d/status.new\" && mv \"$d/status.new\" \"$d/status\"\n"
                         "while [ ! -e \"$d/go\" ]; do sleep 0.05; done\n"
                         "printf '" + std::string(kEndMarker) + "'\n"
                         "exec sleep 600\n");
    // clang-format on

    environment_ = {"LANG=C.UTF-8", "TERM=" + client.outerTerm, "PATH=/usr/bin:/bin", "SHELL=/bin/sh",
                    "HOME=" + home.string()};
    if (!client.colorTerm.empty()) environment_.push_back("COLORTERM=" + client.colorTerm);
    SessionOptions options;
    options.executable = findInPath(client.command);
    options.rows = 25 + client.ownRows;  // a window of 80 x 25
    options.boldIsBright = client.outerBoldIsBright;
    options.workingDirectory = scratch_.path().string();
    if (isScreen(client)) {
      // No user or system start-up file: screen's own defaults.
      environment_.insert(environment_.end(),
                          {"SCREENRC=/dev/null", "SYSSCREENRC=/dev/null", "SCREENDIR=" + sockets.string()});
      options.arguments = {"-S", name_};
    } else {
      environment_.push_back("TMUX_TMPDIR=" + sockets.string());
      options.arguments = {"-f", "/dev/null", "-L", name_, "new-session"};
    }
    options.arguments.insert(options.arguments.end(), {"/bin/sh", wrapper().string()});
    options.environment = environment_;
    session_.emplace(options);
  }

  ~ClientRun() {
    std::string env;
    for (const auto& e : environment_) env += shellQuoted(e) + " ";
    std::string client = findInPath(client_.command);
    std::string stop =
        isScreen(client_) ? client + " -S " + name_ + " -X quit" : client + " -L " + name_ + " kill-server";
    (void)!std::system(("env -i " + env + stop + " >/dev/null 2>&1").c_str());
    session_->waitExit(2000ms);
  }

  PtySession& terminal() { return *session_; }

  // Waits for a file the wrapper writes (each is written whole, then renamed).
  std::optional<std::string> waitForFile(const std::string& name, Timeout timeout = kDefaultTimeout) {
    std::optional<std::string> contents;
    terminal().waitFor([&] { return (contents = readIfThere(scratch_.path() / name)).has_value(); },
                       "the wrapper's file " + name, timeout);
    return contents;
  }

  std::optional<int> programStatus() {
    auto text = waitForFile("status");
    if (!text) return std::nullopt;
    return std::stoi(*text);
  }

  pid_t programPid() {
    auto text = waitForFile("pid");
    return text ? static_cast<pid_t>(std::stoi(*text)) : -1;
  }

  std::string termInside() { return waitForFile("term").value_or("(not written)"); }

  // After the program has ended: the window's terminal modes as before it
  // started, the cursor shown, and text written after it in the default
  // colours with no attribute.
  ::testing::AssertionResult windowHandedBack() {
    std::string problems;
    auto before = readIfThere(scratch_.path() / "modes-before");
    auto after = waitForFile("modes-after");
    if (!before || !after || *before != *after) {
      problems +=
          "the window's terminal modes were " + before.value_or("?") + " and became " + after.value_or("?") + "\n";
    }
    writeFile(scratch_.path() / "go", "");
    PtySession& s = terminal();
    CursorPosition marker{};
    const bool shown = s.waitFor([&] { return (marker = find(kEndMarker)).row != 0; }, "the wrapper's marker").met;
    if (!shown) problems += "the text written after the program never showed\n";
    for (int i = 0; shown && i < static_cast<int>(kEndMarker.size()); ++i) {
      TerminalCell c = s.cell(marker.row, marker.column + i);
      if (c.foreground != -1 || c.background != -1 || c.bold || c.reverse || c.blink || c.underline) {
        problems += "the text written after the program is not in the default rendition at " +
                    std::to_string(marker.row) + "," + std::to_string(marker.column + i) + "\n";
        break;
      }
    }
    if (!s.cursorVisible()) problems += "the cursor is hidden\n";
    if (problems.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems << s.screenDump();
  }

 private:
  fs::path wrapper() const { return scratch_.path() / "wrapper.sh"; }

  CursorPosition find(std::string_view text) const {
    const PtySession& s = *session_;
    for (int row = 1; row <= s.rows(); ++row) {
      std::string line = s.rowText(row);  // the marker is ASCII, so bytes are columns up to it
      auto at = line.find(text);
      if (at == std::string::npos) continue;
      int column = 1;
      for (std::size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
      return {row, column};
    }
    return {};
  }

  const Client& client_;
  std::string name_;
  ScratchFolder scratch_;
  std::vector<std::string> environment_;
  std::optional<PtySession> session_;
};

class TerminalClients : public ::testing::TestWithParam<Client> {
 protected:
  void SetUp() override {
    if (findInPath(GetParam().command).empty()) GTEST_SKIP() << GetParam().command << " is not installed";
  }
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  std::vector<FixedRecord> fixed = sampleFixedCatalogue();
  std::vector<AdjustableRecord> adjustable = sampleAdjustableCatalogue();
};

TEST_P(TerminalClients, EveryScreenMatchesCellByCellAndTheOrderlyEndHandsTheWindowBack) {
  ClientRun run(GetParam(), tree);
  PtySession& s = run.terminal();
  auto inItsColours = [&](const char* screen) {
    if (GetParam().form) {
      EXPECT_TRUE(coloursShownAs(s, *GetParam().form)) << screen;
    }
  };
  ASSERT_TRUE(waitForTitle(s));
  inItsColours("the title");
  std::string term = run.termInside();
  if (GetParam().termInside.empty()) {
    EXPECT_NE(term, GetParam().outerTerm) << "the program saw the outer terminal's TERM";
  } else {
    EXPECT_EQ(term, GetParam().termInside);
  }
  RecordProperty("TERM inside", term);
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForMenu(s));
  inItsColours("the menu");

  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  inItsColours("a fixed-output page");
  s.sendKeys("n");
  ASSERT_TRUE(waitForFixedPage(s, 2, fixed[1]));
  s.sendKeys("b");
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("b");
  ASSERT_TRUE(waitForFixedPage(s, 25, fixed[24])) << "the last page with its marker";
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));

  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, adjustable[0]));
  inItsColours("an adjustable-output page");
  s.sendKeys("b");
  ASSERT_TRUE(waitForAdjustablePage(s, 5, adjustable[4]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));

  s.sendKeys("7\r");
  ASSERT_TRUE(waitForNotice(s));
  inItsColours("the notice");
  s.sendKeys(keys::kEnter);
  ASSERT_TRUE(waitForMenu(s));

  s.sendKeys("3\r");
  EXPECT_EQ(run.programStatus(), 0);
  EXPECT_TRUE(waitForScreen(s, quitScreen(), std::nullopt, "the screen left after quitting"));
  EXPECT_TRUE(run.windowHandedBack());
}

const std::vector<WaitingPlace> kPlaces = waitingPlaces('2');

TEST_P(TerminalClients, SigtermToTheProgramHandsTheWindowBackWherever) {
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.name);
    ClientRun run(GetParam(), tree);
    ASSERT_TRUE(place.reach(run.terminal()));
    pid_t pid = run.programPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(run.programStatus(), 128 + SIGTERM);
    EXPECT_TRUE(run.windowHandedBack());
  }
}

// The keypad's Enter as the outer terminal sends it in the modes the client
// set, translated by the client into what the program's modes ask for.
TEST_P(TerminalClients, KeypadEnterAndDigitsReachTheProgramThroughTheClient) {
  ClientRun run(GetParam(), tree);
  PtySession& s = run.terminal();
  ASSERT_TRUE(passTitle(s));
  s.pressKey(TerminalKey::keypad1);
  s.pressKey(TerminalKey::keypadEnter);
  ASSERT_TRUE(waitForFixedPage(s, 1, fixed[0]));
  s.sendKeys("q");
  ASSERT_TRUE(waitForMenu(s));
  s.pressKey(TerminalKey::keypad3);
  s.pressKey(TerminalKey::keypadEnter);
  EXPECT_EQ(run.programStatus(), 0);
  EXPECT_TRUE(run.windowHandedBack());
}

INSTANTIATE_TEST_SUITE_P(Clients, TerminalClients, ::testing::ValuesIn(kClients),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trelkova::e2e
