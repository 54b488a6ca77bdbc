// The Linux text console (TERM=linux), which cannot run here, by a model of the
// one way its colours differ from the emulator's: SGR 90-97 set its bold
// attribute together with the colour, SGR 30-37 keep whatever intensity is on,
// and only 22 or a reset clear it. Everything else of the console the emulator
// does alike. The model sits between the program and the emulator; every cell
// of the five screens must then show its PC colour.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program_steps.hpp"

namespace trelkova::e2e {
namespace {

// The console's pen, and the SGR that gives the emulator the same colours.
class LinuxConsoleColours {
 public:
  std::string operator()(std::string_view bytes) {
    std::string out;
    for (char c : bytes) take(c, out);
    return out;
  }

 private:
  void take(char c, std::string& out) {
    if (pending_.empty()) {
      if (c == '\x1b') {
        pending_ = c;
      } else {
        out += c;
      }
      return;
    }
    pending_ += c;
    if (pending_.size() == 2) {
      if (c != '[') flush(out);
      return;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x40 && byte <= 0x7E) {
      if (c == 'm') {
        apply(pending_.substr(2, pending_.size() - 3));
        out += emulatorSgr();
        pending_.clear();
      } else {
        flush(out);
      }
    }
  }

  void flush(std::string& out) {
    out += pending_;
    pending_.clear();
  }

  void apply(const std::string& parameters) {
    std::vector<int> values;
    int value = 0;
    bool any = false;
    for (char c : parameters + ";") {
      if (c == ';') {
        values.push_back(any ? value : 0);
        value = 0;
        any = false;
      } else {
        value = value * 10 + (c - '0');
        any = true;
      }
    }
    for (int p : values) {
      if (p == 0) {
        intense_ = blink_ = reverse_ = false;
        foreground_ = background_ = -1;
      } else if (p == 1) {
        intense_ = true;
      } else if (p == 22) {
        intense_ = false;
      } else if (p == 5) {
        blink_ = true;
      } else if (p == 25) {
        blink_ = false;
      } else if (p == 7) {
        reverse_ = true;
      } else if (p == 27) {
        reverse_ = false;
      } else if (p >= 30 && p <= 37) {
        foreground_ = p - 30;  // the intensity stays as it is
      } else if (p >= 90 && p <= 97) {
        foreground_ = p - 90;
        intense_ = true;
      } else if (p >= 40 && p <= 47) {
        background_ = p - 40;
      } else if (p == 39) {
        foreground_ = -1;
      } else if (p == 49) {
        background_ = -1;
      }
    }
  }

  std::string emulatorSgr() const {
    std::string sgr = "\x1b[0";
    if (foreground_ >= 0) {
      sgr += ";" + std::to_string((intense_ ? 90 : 30) + foreground_);
    } else if (intense_) {
      sgr += ";1";
    }
    if (background_ >= 0) sgr += ";" + std::to_string(40 + background_);
    if (blink_) sgr += ";5";
    if (reverse_) sgr += ";7";
    return sgr + "m";
  }

  std::string pending_;
  bool intense_ = false, blink_ = false, reverse_ = false;
  int foreground_ = -1, background_ = -1;
};

TEST(LinuxConsole, EveryCellOfTheFiveScreensShowsItsColour) {
  DataTree tree = DataTree::withDataFiles(sampleDataFiles());
  SessionOptions options = programIn(tree);
  options.environment = {"LANG=C.UTF-8", "TERM=linux"};
  auto model = std::make_shared<LinuxConsoleColours>();
  options.emulatorFilter = [model](std::string_view bytes) { return (*model)(bytes); };
  PtySession s(options);

  ASSERT_TRUE(waitForTitle(s));
  ASSERT_TRUE(passTitle(s));
  s.sendKeys("1\r");
  ASSERT_TRUE(waitForFixedPage(s, 1, sampleFixedCatalogue()[0]));
  s.sendKeys("N");
  ASSERT_TRUE(waitForFixedPage(s, 2, sampleFixedCatalogue()[1]));
  s.sendKeys("Q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("2\r");
  ASSERT_TRUE(waitForAdjustablePage(s, 1, sampleAdjustableCatalogue()[0]));
  s.sendKeys("Q");
  ASSERT_TRUE(waitForMenu(s));
  s.sendKeys("9\r");
  ASSERT_TRUE(waitForNotice(s));
  s.sendKeys("\r");
  quitFromMenu(s);
  EXPECT_FALSE(std::regex_search(s.terminalOutput(), std::regex(R"(\x1b\[([0-9;]*;)?9[0-7](;[0-9;]*)?m)")))
      << "no SGR 90-97 on an eight-colour entry";
}

}  // namespace
}  // namespace trelkova::e2e
