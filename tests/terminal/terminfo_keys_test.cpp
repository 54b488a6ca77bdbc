#include "terminal/terminfo_keys.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace trelkova {
namespace {

// An entry as a table; a value of "-1" stands for the library's (char*)-1.
std::vector<TerminalKeyString> keyStringsOf(const std::map<std::string, std::string>& entry) {
  return terminfoKeyStrings([&](const char* cap) -> const char* {
    const auto it = entry.find(cap);
    if (it == entry.end()) return nullptr;
    if (it->second == "-1") return reinterpret_cast<const char*>(-1);
    return it->second.c_str();
  });
}

std::map<std::string, KeyPress> asMap(const std::vector<TerminalKeyString>& keys) {
  std::map<std::string, KeyPress> m;
  for (const auto& k : keys) m.emplace(k.bytes, k.key);
  return m;
}

KeyPress ext(int scan) { return {0, static_cast<std::uint8_t>(scan)}; }

TEST(TerminfoKeys, CapabilitiesBecomeTheirPcKeys) {
  // clang-format off
  const auto keys = asMap(keyStringsOf({
      {"kcub1", "\x1bOD"}, {"kLFT5", "\x1bOd"}, {"kLFT", "\x1b[d"}, {"kLFT3", "\x1b[1;3D"},
      {"kDC6", "\x1b[3@"}, {"kHOM7", "\x1b[1;7H"}, {"kNXT4", "\x1b[6;4~"},
      {"kf1", "\x1b[11~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[25~"}, {"kf24", "\x1b[24;2~"},
      {"kf25", "\x1b[11^"}, {"kf37", "\x1b[1;6P"}, {"kf48", "\x1b[24;6~"}, {"kf49", "\x1b[1;3P"},
      {"kf60", "\x1b[24;3~"}, {"kf63", "\x1b[1;4R"}, {"kf64", "\x1b[1;4S"},
      {"kent", "\x1bOM"}, {"kcbt", "\x1b\t"}, {"kfnd", "\x1b[1~"}, {"kslt", "\x1b[4~"},
      {"kpDIV", "\x1bOQ"}, {"kpADD", "\x1bOl"},
  }));
  // clang-format on
  const std::map<std::string, KeyPress> expected = {
      {"\x1bOD", ext(75)},     {"\x1bOd", ext(115)},     {"\x1b[d", ext(75)},      {"\x1b[1;3D", ext(155)},
      {"\x1b[3@", ext(147)},   {"\x1b[1;7H", ext(151)},  {"\x1b[6;4~", ext(161)},  {"\x1b[11~", ext(59)},
      {"\x1b[24~", ext(134)},  {"\x1b[25~", ext(84)},    {"\x1b[24;2~", ext(136)}, {"\x1b[11^", ext(94)},
      {"\x1b[1;6P", ext(94)},  {"\x1b[24;6~", ext(138)}, {"\x1b[1;3P", ext(104)},  {"\x1b[24;3~", ext(140)},
      {"\x1b[1;4R", ext(106)}, {"\x1bOM", {13, 28}},     {"\x1b\t", ext(15)},      {"\x1b[1~", ext(71)},
      {"\x1b[4~", ext(79)},    {"\x1bOQ", {'/', 0}},     {"\x1bOl", {'+', 0}},
  };
  EXPECT_EQ(keys, expected);  // kf64 is past the numbered keys
}

TEST(TerminfoKeys, StringsThatAreNoKeySequenceAreLeftOut) {
  // clang-format off
  const auto keys = keyStringsOf({
      {"kbs", "\x7f"}, {"kdch1", "\x08"}, {"kich1", "-1"}, {"kcuu1", "\x1b"}, {"kcud1", "AB"},
      {"khlp", "\x1b[28~"}, {"kmous", "\x1b[M"},
      // The keypad's digit keys in the application form: the decoder reads them.
      {"ka1", "\x1bOq"}, {"kc3", "\x1bOn"}, {"kp5", "\x1bOE"}, {"kb2", "\x1bOu"}, {"kpZRO", "\x1bOp"},
  });
  // clang-format on
  EXPECT_TRUE(keys.empty()) << keys.size() << " strings, the first " << keys.front().bytes;
}

TEST(TerminfoKeys, KeypadDigitKeysInOtherFormsAreCursorKeys) {
  // clang-format off
  const auto keys = asMap(keyStringsOf({
      {"ka1", "\x1b[1~"}, {"ka3", "\x1b[5~"}, {"kc1", "\x1b[4~"}, {"kc3", "\x1b[6~"}, {"kb2", "\x1b[G"},
      {"kpZRO", "\x1b[2~"}, {"kpDOT", "\x1b[3~"},
  }));
  // clang-format on
  const std::map<std::string, KeyPress> expected = {
      {"\x1b[1~", ext(71)}, {"\x1b[5~", ext(73)}, {"\x1b[4~", ext(79)},
      {"\x1b[6~", ext(81)}, {"\x1b[2~", ext(82)}, {"\x1b[3~", ext(83)},
  };
  EXPECT_EQ(keys, expected);
}

// Where an entry gives two capabilities the same string, the function keys and
// the cursor block come before the keypad, and the decoder reads the first.
TEST(TerminfoKeys, TheKeypadComesLast) {
  const auto keys = keyStringsOf({{"kpDIV", "\x1bOQ"}, {"kf2", "\x1bOQ"}, {"kpZRO", "\x1b[2~"}, {"kIC", "\x1b[2~"}});
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].bytes, "\x1bOQ");
  EXPECT_EQ(keys[0].key, ext(60));
  EXPECT_EQ(keys[1].bytes, "\x1b[2~");
  EXPECT_EQ(keys[1].key, ext(82));
  KeyDecoder decoder(KeyDecoderSetup{true, keys});
  std::vector<KeyPress> out;
  decoder.feed("\x1bOQ", 0, out);
  EXPECT_EQ(out, std::vector<KeyPress>{ext(60)});
}

// The cursor keys are in application mode exactly when the keypad string the
// program sends sets that mode.
TEST(TerminfoKeys, ApplicationCursorKeysWhenTheKeypadStringSetsThem) {
  const std::pair<std::string, bool> cases[] = {
      {"\x1b[?1h\x1b=", true},                                             // xterm, PuTTY, st
      {"\x1b=\x1b[?1h", true},  {"\x1b[?1h", true},     {"\x1b=", false},  // the keypad alone: rxvt
      {"\x1b[?1l\x1b=", false}, {"\x1b[?1000h", false}, {"", false},       // no smkx: linux, vt220
  };
  for (const auto& [keypadOn, application] : cases) {
    const KeyDecoderSetup setup = terminfoKeySetup(
        [](const char* cap) -> const char* { return std::string_view(cap) == "kcub1" ? "\x1bOD" : nullptr; }, keypadOn);
    EXPECT_EQ(setup.applicationCursorKeys, application) << ::testing::PrintToString(keypadOn);
    EXPECT_EQ(setup.terminalKeys.size(), 1U);
  }
}

}  // namespace
}  // namespace trelkova
