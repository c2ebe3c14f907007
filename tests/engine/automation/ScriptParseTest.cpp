/*
 * Checks the two texts the engine is driven by, automation scripts and launch arguments, without
 * running a frame. ParseScript turns the whole text into commands that remember their source line,
 * or into one error that names the line. ParseArguments returns options or nothing, with the
 * reason in its second parameter. The help text is compared with the script command table, so the
 * two cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include "engine/automation/HelpText.h"
#include "engine/automation/ScriptCommand.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
  const auto p = ParseScript(
      "# a comment\n"
      "wait 1.5\n"
      "frames 3   # trailing comment\n"
      "\n"
      "wait-for Button_Login\n"
      "wait-clickable Card_12/Button_OK#2 2\n"
      "tap 540 -960.5\r\n"
      "type InputField_Name  ゲイル # not a comment\n"
      "expect-text Text_Title Jewelkin\n"
      "clock 2026-12-23T09:00:00\n"
      "tree\n"
      "quit");
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 10u);
  EXPECT_EQ(p.commands[0].op, ScriptOp::Wait);
  EXPECT_DOUBLE_EQ(p.commands[0].number, 1.5);
  EXPECT_EQ(p.commands[0].line, 2);
  EXPECT_EQ(p.commands[1].number, 3);
  EXPECT_EQ(p.commands[2].name, "Button_Login");
  EXPECT_EQ(p.commands[2].number, 30);  // default limit
  EXPECT_EQ(p.commands[3].name, "Card_12/Button_OK#2");
  EXPECT_EQ(p.commands[3].number, 2);
  // This is the tap's y. Its line ends in \r\n, so the number must parse with the carriage return
  // left out.
  EXPECT_EQ(p.commands[4].number2, -960.5);
  // Free text keeps everything after one blank, including '#' and a second blank.
  EXPECT_EQ(p.commands[5].text, " ゲイル # not a comment");
  EXPECT_EQ(p.commands[6].text, "Jewelkin");
  // A tree command without a name is valid and leaves the name empty.
  EXPECT_EQ(p.commands[8].name, "");
  EXPECT_EQ(p.commands[9].op, ScriptOp::Quit);
  EXPECT_EQ(p.commands[9].line, 12);
}

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 1\nfly away\n", "line 2: unknown command \"fly\""},
      {"frames 1.5", "line 1: count \"1.5\" is not a number"},
      {"wait -1", "line 1: a negative count"},
      {"wait", "line 1: usage: wait S"},
      {"click", "line 1: usage: click NAME"},
      {"click A B", "line 1: usage: click NAME"},
      {"tap 1", "line 1: usage: tap X Y"},
      {"tap 1 y", "line 1: y \"y\" is not a number"},
      {"\n\nclock 2026-02-30T00:00:00", "line 3: clock wants"},
      {"expect-text Text_A", "line 1: expect-text needs the text"},
      {"save now", "line 1: usage: save"},
      {"wait-for A -2", "line 1: a negative limit"},
      // Counts that would not fit the frame counter, and text the reports cannot carry.
      {"wait 1e300", "line 1: a count above 1000000 cannot"},
      {"frames 100000000000000000000", "line 1: a count above 100000000 cannot"},
      {"wait-for A 1e300", "line 1: a limit above 1000000 s"},
      {"wait-clickable A 1000001", "line 1: a limit above 1000000 s"},
      {"expect-text Text_A \xff\xfe", "line 1: the line is not UTF-8"},
      {"wait 1\nclick A\xc3", "line 2: the line is not UTF-8"},
      {"wait 1\nclick Button_OK#0", "line 2: \"Button_OK#0\": an index is #N"},
      {"tree Card_1//Text_Level", "line 1: \"Card_1//Text_Level\": a path has an empty part"},
      {"type Field#2/Text hello", "line 1: \"Field#2/Text\": an index #N goes on the last"},
  };
  for (const auto& c : cases) {
    // rfind from position 0 matches only at the start, so the message must begin with the expected
    // text and its line number, while its ending stays free.
    const auto p = ParseScript(c.script);
    EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.script << " gave: " << p.error;
    // One bad line discards the whole script: "wait 1" before "fly away" is valid, yet it is not
    // handed out, so no script runs halfway up to a typing error.
    EXPECT_TRUE(p.commands.empty()) << c.script;
  }
}

TEST(LaunchOptions, SizeAndHelp) {
  std::string error;
  auto o = Engine::ParseArguments({"--size", "320x480", "--help"}, error);
  ASSERT_TRUE(o) << error;
  ASSERT_TRUE(o->size);
  EXPECT_EQ(*o->size, Vec2(320, 480));
  EXPECT_TRUE(o->help);
  EXPECT_FALSE(Engine::ParseArguments({}, error)->size);
  // A zero side, plain text, a missing side and a width of 99999 are all refused with the same
  // opening words.
  for (const char* bad : {"0x10", "abc", "320x", "x480", "99999x10"}) {
    EXPECT_FALSE(Engine::ParseArguments({"--size", bad}, error)) << bad;
    EXPECT_EQ(error.rfind("--size wants", 0), 0u) << error;
  }
}

TEST(LaunchOptions, HelpNamesEveryOptionAndCommand) {
  const std::string help = LaunchHelpText();
  for (const char* o : {"--headless", "--data-dir", "--assets-overlay", "--clock", "--seed",
                        "--script", "--size", "--frames", "--help"})
    EXPECT_NE(help.find(o), std::string::npos) << o;
  // Commands come from the table, so a new one is checked without a change here, whereas a new
  // option has to be added to the list above. The two leading blanks match the usage as an
  // indented entry, not as a mention within a sentence.
  for (const auto& c : ScriptCommandTable())
    EXPECT_NE(help.find(std::string("  ") + c.usage), std::string::npos) << c.name;
}

}  // namespace
}  // namespace engine
