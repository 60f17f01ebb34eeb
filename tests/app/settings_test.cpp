// The settings file's text: everything the game remembers comes back as it was written, and
// any text that is not exactly of the file's form is refused as a whole, with the reason.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

// Round-trips the defaults and a Settings with every field changed, including negative window
// coordinates, a board URL with a port and a query, and a name in non-ASCII UTF-8.
TEST(SettingsText, WrittenSettingsReadBackTheSame) {
  Settings defaults;
  Settings everything;
  everything.fullScreen = false;
  everything.window = WindowPlace{-1800, -20, 1280, 960};
  everything.mute = true;
  everything.language = TextLanguage::English;
  everything.scale = ScaleMode::Integer;
  everything.board = "https://board.example:8443/tolvek?x=1";
  everything.name = "Zoë 山田";
  for (const Settings& s : {defaults, everything}) {
    const std::string text = SettingsText(s);
    const ParsedSettings back = ParseSettings(text);
    ASSERT_TRUE(back.settings.has_value()) << back.why << "\n" << text;
    EXPECT_EQ(*back.settings, s) << text;
  }
  // The exact text fixes the form: a header line, then one key=value line per field in a fixed
  // order, each ending in \n, with yes for booleans and window for a windowed screen.
  EXPECT_EQ(SettingsText(everything),
            "tolvek settings 1\nscreen=window\nwindow=-1800,-20,1280,960\nmute=yes\nlanguage=en\nscale=integer\n"
            "board=https://board.example:8443/tolvek?x=1\nname=Zoë 山田\n");
}

TEST(SettingsText, KeysLeftOutKeepTheirDefaults) {
  // Keys that are left out keep their defaults.
  const ParsedSettings parsed = ParseSettings("tolvek settings 1\nmute=yes\n");
  ASSERT_TRUE(parsed.settings.has_value()) << parsed.why;
  Settings expected;
  expected.mute = true;
  EXPECT_EQ(*parsed.settings, expected);
  // A header alone, with no trailing newline, is still a valid file.
  EXPECT_TRUE(ParseSettings("tolvek settings 1").settings.has_value());
}

TEST(SettingsText, DamagedTextIsRefusedWhole) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"", "it is empty"},
      {"tolvek settings 2\nmute=yes\n", "its first line is not \"tolvek settings 1\""},
      {"\x7f"
       "ELF\x02\x01\x01\0\0\0"s,
       "its first line is not \"tolvek settings 1\""},
      {"tolvek settings 1\r\nmute=yes\r\n", "its first line is not \"tolvek settings 1\""},
      {"tolvek settings 1\nmute yes\n", "line 2 is not key=value"},
      {"tolvek settings 1\n\n", "line 2 is not key=value"},
      {"tolvek settings 1\nvolume=11\n", "line 2 has an unknown key"},
      {"tolvek settings 1\nMute=yes\n", "line 2 has an unknown key"},
      {"tolvek settings 1\nmute=no\nmute=yes\n", "line 3 gives mute a second time"},
      {"tolvek settings 1\nmute=true\n", "line 2 has a value mute cannot take"},
      {"tolvek settings 1\nscreen=maximised\n", "line 2 has a value screen cannot take"},
      {"tolvek settings 1\nlanguage=fr\n", "line 2 has a value language cannot take"},
      {"tolvek settings 1\nscale=smooth\n", "line 2 has a value scale cannot take"},
      {"tolvek settings 1\nwindow=10,20,640\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=10,20,640,480,5\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=10,20,0,480\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=10,20,640,-480\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=10,20,99999999999,480\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=10, 20,640,480\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nwindow=0x10,20,640,480\n", "line 2 has a value window cannot take"},
      {"tolvek settings 1\nboard=ftp://board.example/\n", "line 2 has a value board cannot take"},
      {"tolvek settings 1\nboard=https://\n", "line 2 has a value board cannot take"},
      {"tolvek settings 1\nname=\x1b[31mred\n", "line 2 has a value name cannot take"},
      {"tolvek settings 1\nname=\xff\xfe\n", "line 2 has a value name cannot take"},
      {"tolvek settings 1\nname=" + std::string(25, 'a') + "\n", "line 2 has a value name cannot take"},
      {"tolvek settings 1\nmute=no\0\n"s, "line 2 has a value mute cannot take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedSettings parsed = ParseSettings(c.text);
    EXPECT_FALSE(parsed.settings.has_value());
    // why is compared in full, so the wording of every reason is fixed here.
    EXPECT_EQ(parsed.why, c.why);
  }
}

}  // namespace
}  // namespace tolvek
