// Reading scenario files: words, quotes and escapes, each command's shape, strict numbers, and
// errors that name their line.

#include "engine/qa/scenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace nm::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Reads a script from memory as if it were a file. A ScriptError passes through to the caller,
// which the tests of bad input rely on.
std::vector<ScenarioCommand> parse(const std::string& script) {
    std::istringstream in(script);
    return parse_scenario(in);
}

// Quotes group characters and do not separate words, so a"b c"d is the one word "ab cd" and "" is
// an empty word that still counts. A # starts a comment only outside quotes.
TEST(ScenarioWords, SplitOnSpacesWithQuotesEscapesAndComments) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // The tab and the trailing carriage return in the second case separate words like spaces, so a
    // file with Windows line ends reads the same.
    const std::vector<Case> cases{
        {"frames 3", {"frames", "3"}},
        {"  tap\t\"Fire Button\"  \r", {"tap", "Fire Button"}},
        {R"(expect-text "T" "say \"hi\" \\ ok")", {"expect-text", "T", R"(say "hi" \ ok)"}},
        {R"(x "a\nb")", {"x", R"(a\nb)"}}, // only \" and \\ are escapes
        {R"(x "")", {"x", ""}},
        {R"(x a"b c"d)", {"x", "ab cd"}},
        {"frames 1 # the rest is a comment", {"frames", "1"}},
        {R"(x "# not a comment")", {"x", "# not a comment"}},
        {"   # only a comment", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The 1 is the line number an error would carry; it has no effect on the words.
        EXPECT_THAT(split_scenario_line(c.line, 1), ElementsAreArray(c.words)) << c.line;
    }
    // Caught by hand and not with EXPECT_THROW, because the exception's line and message are
    // checked too. The 7 passed in must come back from line().
    try {
        split_scenario_line(R"(tap "open)", 7);
        ADD_FAILURE() << "an open quote";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line(), 7);
        EXPECT_THAT(e.what(), HasSubstr("unterminated quoted word"));
    }
}

TEST(ScenarioParse, KeepsLineNumbersTextAndTheCommandsName) {
    const auto cs = parse("# a script\n\n  frames 2\naxis Horizontal -0.5 # left\n"
                          "expect-position \"Player\" 1 _ +2.5 0.1\n");
    ASSERT_EQ(cs.size(), 3U);
    EXPECT_EQ(cs[0].line, 3);
    EXPECT_EQ(cs[0].text, "frames 2");
    EXPECT_EQ(cs[0].name, "frames");
    // Index 0 is the command's name, so arguments start at 1. In the expect-position line "Player"
    // is 1, _ is 3 and +2.5 is 4.
    EXPECT_EQ(cs[0].integer(1), 2);
    EXPECT_EQ(cs[1].line, 4);
    EXPECT_DOUBLE_EQ(cs[1].number(2), -0.5);
    EXPECT_EQ(cs[2].name, "expect-position");
    EXPECT_DOUBLE_EQ(cs[2].number(4), 2.5);
    // The parser accepts _ here, but number() throws on it, so code that runs the command must
    // look for _ before asking for the number.
    EXPECT_THROW((void)cs[2].number(3), ScriptError) << "_ is no number";
}

TEST(ScenarioParse, EveryCommandOfTheLanguageReads) {
    // One command a line. Those with an optional last argument, such as call, expect-static and
    // expect-log, appear both with and without it.
    const std::string script = R"(frames 0
seconds 1.5
scene 1
call Class.method
call Class.method -3
tap "A B"
hold A
release
drag A -2.5 3 10
key down Escape
key up Right
axis Vertical -1
axis Horizontal 1
button Jump down
goto "Name"
goto-tag Player
place "Name" 1 -2 3e2
set-pref k int -7
set-pref k float 0.25
set-pref k string "any words"
clear-prefs
video-ready video true
video-result skipped
interstitial-loaded false
purchase noads
expect-pref k int 7
expect-pref-missing k
expect-scene 0
expect-active "A" false
expect-text "A" ""
expect-static walls.day 1
expect-static walls.day 1 0.5
expect-position "A" _ _ _ 0
expect-timescale 1
expect-log "text"
expect-log "text" 2
expect-event "app.quit" 0
dump-prefs
app background
quit
)";
    // A rejected line would throw; the count catches a line that is dropped without an error. A
    // command added to the script must be added here as well.
    EXPECT_EQ(parse(script).size(), 40U);
}

TEST(ScenarioParse, BadLinesAreScriptErrorsNamingTheLine) {
    // The line is the number the error must report, and the message is what must follow "line N: "
    // in its text.
    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    // Numbers must be whole words in plain decimal: 1x, 0x10, 1,5, inf and nan are all refused.
    // Some values fail by size alone: 2147483648 is one more than an int holds, and 1e39 is beyond
    // a float though a double could hold it. In the last case the quote fails while the line is
    // still being split, so the message names no command.
    const std::vector<Case> cases{
        {"frames 1\nfram 2\n", 2, "unknown command \"fram\""},
        {"frames\n", 1, "frames: wrong number of arguments (0)"},
        {"release now\n", 1, "release: wrong number of arguments (1)"},
        {"expect-static a 1 2 3\n", 1, "expect-static: wrong number of arguments (4)"},
        {"frames -1\n", 1, "frames: expected a count (0 or more), got \"-1\""},
        {"frames 1.5\n", 1, "frames: expected a count"},
        {"frames 99999999999\n", 1, "frames: expected a count"},
        {"scene 1x\n", 1, "scene: expected a whole number"},
        {"call a.b 2147483648\n", 1, "call: expected a whole number"},
        {"seconds abc\n", 1,
         "seconds: expected a number of seconds from 0 to 35791394, got \"abc\""},
        {"seconds -1\n", 1, "seconds: expected a number of seconds from 0"},
        {"seconds -0.001\n", 1, "seconds: expected a number of seconds from 0"},
        {"seconds 1e30\n", 1, "seconds: expected a number of seconds from 0 to 35791394"},
        {"seconds 35791394.01\n", 1, "seconds: expected a number of seconds"},
        {"seconds 1e39\n", 1, "seconds: expected a number"},
        {"seconds 1e999\n", 1, "seconds: expected a number"},
        {"seconds inf\n", 1, "seconds: expected a number"},
        {"seconds nan\n", 1, "seconds: expected a number"},
        {"seconds 0x10\n", 1, "seconds: expected a number"},
        {"seconds 1,5\n", 1, "seconds: expected a number"},
        {"seconds \"\"\n", 1, "seconds: expected a number"},
        {"drag A 1e39 0 1\n", 1, "drag: expected a number, got \"1e39\""},
        {"drag A 1 1 -1\n", 1, "drag: expected a count"},
        {"place A 1 2 three\n", 1, "place: expected a number"},
        {"expect-position A 1 x 2 0\n", 1, "expect-position: expected a number or _"},
        {"axis Horizontal 1.5\n", 1, "axis: expected a number from -1 to 1, got \"1.5\""},
        {"axis Horizontal -1.01\n", 1, "axis: expected a number from -1 to 1"},
        {"axis Horizontal 1e39\n", 1, "axis: expected a number from -1 to 1"},
        {"set-pref k int 1.5\n", 1, "set-pref: \"1.5\" is not a whole number"},
        {"set-pref k int 3000000000\n", 1, "set-pref: \"3000000000\" is not a whole number"},
        {"expect-pref k float 1e40\n", 1, "expect-pref: \"1e40\" is not a number"},
        {"set-pref k bool 1\n", 1, "set-pref: expected int, float or string"},
        {"key down Q\n", 1, "key: expected a key"},
        {"key press Up\n", 1, "key: expected up or down"},
        {"button Jump pressed\n", 1, "button: expected up or down"},
        {"expect-active A yes\n", 1, "expect-active: expected true or false"},
        {"video-result won\n", 1, "video-result: expected finished, skipped or failed"},
        {"app sleep\n", 1, "app: expected background or foreground"},
        {"call .m\n", 1, "call: expected Class.method"},
        {"call C.\n", 1, "call: expected Class.method"},
        {"\n# fine\nframes 1\ntap \"open\n", 4, "unterminated quoted word"},
    };
    for (const auto& c : cases) {
        try {
            // One bad line fails the whole script: in the first case the valid "frames 1" before
            // it yields nothing.
            parse(c.script);
            ADD_FAILURE() << "read without an error: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.script;
            // Matching a part of the text lets a case give only the start of a long message, as
            // most of the seconds cases do.
            EXPECT_THAT(e.what(), HasSubstr("line " + std::to_string(c.line) + ": " + c.message))
                << c.script;
        }
    }
}

// The accepted side of limits refused above: -0 passes where -0.001 does not, 35791394 where
// 35791394.01 does not, and 2147483647 is the largest int. A leading plus sign is allowed.
TEST(ScenarioParse, NumbersAtTheEdgesOfTheirRange) {
    const auto cs = parse("seconds +2\nseconds -0\nseconds 35791394\nframes 2147483647\n"
                          "axis Horizontal -1\naxis Vertical 1.0\n");
    EXPECT_DOUBLE_EQ(cs[0].number(1), 2.0);
    // Negative zero compares equal to 0.0, so the sign it was written with does not matter here.
    EXPECT_DOUBLE_EQ(cs[1].number(1), 0.0);
    EXPECT_DOUBLE_EQ(cs[2].number(1), 35791394.0);
    EXPECT_EQ(cs[3].integer(1), 2147483647);
    EXPECT_DOUBLE_EQ(cs[4].number(2), -1.0);
    EXPECT_DOUBLE_EQ(cs[5].number(2), 1.0);
}

} // namespace
} // namespace nm::test
