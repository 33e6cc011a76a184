/*
 * Checks the script language one line at a time, through ScriptCommand::Parse. A line ends in one
 * of three ways: no value for a blank or a comment, a command whose kind says which of its fields
 * count, or a ScriptError whose text tells what was wrong. The good lines go through the local
 * parse helper, which unwraps the optional; the refused ones call Parse directly and look for the
 * expected text inside the message. No engine is needed, and no state passes from one line to the
 * next.
 */
#include <gtest/gtest.h>

#include "platform/script/ScriptCommand.h"
#include "platform/script/ScriptError.h"

namespace {
using Kind = ScriptCommand::Kind;

// Returns a copy, so a test can read a field straight off the call. A line without a command
// becomes a logic_error that quotes it, instead of an access to an empty optional; a ScriptError
// passes through unchanged.
ScriptCommand parse(std::string_view line) {
    auto command = ScriptCommand::Parse(line);
    if (!command) throw std::logic_error("no command in: " + std::string(line));
    return *command;
}
}  // namespace

TEST(ScriptCommand, BlankAndCommentLinesHoldNoCommand) {
    // Tabs and carriage returns count as blanks, so an empty line with a CRLF ending holds no
    // command either.
    for (const char* line : {"", "   ", "\t\r", "# frames 3", "   # a note"})
        EXPECT_FALSE(ScriptCommand::Parse(line).has_value()) << line;
}

TEST(ScriptCommand, ReadsEveryCommand) {
    EXPECT_EQ(parse("frames 12 # twelve").frames, 12);
    EXPECT_EQ(parse("frames 0").frames, 0);
    EXPECT_DOUBLE_EQ(parse("  seconds 2.5").seconds, 2.5);
    EXPECT_EQ(parse("tap PlayButton").name, "PlayButton");
    EXPECT_EQ(parse("tap \"Banner ad\"").name, "Banner ad");
    const std::pair<const char*, KeyCode> keys[] = {
        {"key left", KeyCode::LeftArrow},    {"key right", KeyCode::RightArrow},
        {"key back", KeyCode::Escape},       {"key up", KeyCode::UpArrow},
        {"key down", KeyCode::DownArrow},    {"key tab", KeyCode::Tab},
        {"key shift+tab", KeyCode::BackTab}, {"key enter", KeyCode::Enter},
        {"key space", KeyCode::Space},       {"key f11", KeyCode::FullScreen}};
    for (const auto& [line, key] : keys) {
        EXPECT_EQ(parse(line).kind, Kind::Key) << line;
        EXPECT_EQ(parse(line).key, key) << line;
    }
    const std::pair<const char*, PadButton> pads[] = {
        {"pad a", PadButton::A},         {"pad back", PadButton::Back}, {"pad left", PadButton::Left},
        {"pad right", PadButton::Right}, {"pad up", PadButton::Up},     {"pad down", PadButton::Down}};
    // The kind is checked beside the button because the words overlap: "back" is a key after `key`
    // and a button after `pad`.
    for (const auto& [line, button] : pads) {
        EXPECT_EQ(parse(line).kind, Kind::Pad) << line;
        EXPECT_EQ(parse(line).pad, button) << line;
    }

    const ScriptCommand outcome = parse("ads interstitial fail");
    EXPECT_EQ(outcome.kind, Kind::AdOutcome);
    EXPECT_EQ(outcome.format, AdFormat::Interstitial);
    EXPECT_FALSE(outcome.yes);
    // The field `yes` serves two kinds: fill against fail for an outcome, earn against close for a
    // reward. Its meaning therefore depends on `kind`.
    EXPECT_TRUE(parse("ads rewarded fill").yes);
    EXPECT_EQ(parse("ads banner fill").format, AdFormat::Banner);

    const ScriptCommand reward = parse("ads reward earn");
    EXPECT_EQ(reward.kind, Kind::AdReward);
    EXPECT_TRUE(reward.yes);
    EXPECT_FALSE(parse("ads reward close").yes);
    EXPECT_EQ(parse("ads close").kind, Kind::AdClose);

    EXPECT_EQ(parse("dialog \"Not now\"").name, "Not now");
    // A dump without names is valid and leaves the list empty, unlike tap or dialog, which insist
    // on a name.
    EXPECT_EQ(parse("dump").names, std::vector<std::string>{});
    // A # ends the line even in the middle of a word, so lbl_Score#x names lbl_Score.
    EXPECT_EQ(parse("dump Hero \"Pause Button\" lbl_Score#x").names,
              (std::vector<std::string>{"Hero", "Pause Button", "lbl_Score"}));
}

TEST(ScriptCommand, BadLinesAreRefusedWithTheReason) {
    // A wrong number of words brings the usage text, a wrong word or value is quoted back, and
    // case matters. The bound for seconds follows from the one for frames at 60 frames a second:
    // 35791394 * 60 = 2147483640 still fits a 32-bit int, while 35791395 * 60 = 2147483700 does
    // not. Values such as nan, which compares false with both bounds, need refusing as well.
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown command 'jump'"},
        {"Frames 3", "unknown command 'Frames'"},
        {"frames", "usage: frames N"},
        {"frames 1 2", "usage: frames N"},
        // The command line's bounds for --frames and --seconds, and 0.
        {"frames x", "frames: expected a whole number from 0 to 2147483647, got 'x'"},
        {"frames -1", "frames: expected a whole number from 0 to 2147483647, got '-1'"},
        {"frames 1.5", "frames: expected a whole number from 0 to 2147483647, got '1.5'"},
        {"frames 2147483648", "frames: expected a whole number from 0 to 2147483647, got '2147483648'"},
        {"frames 99999999999999999999", "got '99999999999999999999'"},
        {"seconds", "usage: seconds S"},
        {"seconds -0.5", "seconds: expected a number from 0 to 35791394, got '-0.5'"},
        {"seconds nan", "seconds: expected a number from 0 to 35791394, got 'nan'"},
        {"seconds inf", "got 'inf'"},
        {"seconds 1s", "got '1s'"},
        {"seconds 1e10", "got '1e10'"},
        {"seconds 1e17", "got '1e17'"},
        {"seconds 1e19", "got '1e19'"},
        {"seconds 35791395", "got '35791395'"},
        {"tap", "usage: tap NAME (quote a name with blanks)"},
        {"tap Banner ad", "usage: tap NAME (quote a name with blanks)"},
        {"tap \"Banner ad", "a quoted word has no closing '\"'"},
        {"key", "usage: key left|right|up|down|back|tab|shift+tab|enter|space|f11"},
        {"key a", "unknown key 'a' (left|right|up|down|back|tab|shift+tab|enter|space|f11)"},
        {"key Enter", "unknown key 'Enter' (left|right|up|down|back|tab|shift+tab|enter|space|f11)"},
        {"pad", "usage: pad a|back|left|right|up|down"},
        {"pad a b", "usage: pad a|back|left|right|up|down"},
        {"pad x", "unknown controller button 'x' (a|back|left|right|up|down)"},
        {"ads", "usage: ads banner|interstitial|rewarded fill|fail, ads reward earn|close or ads close"},
        {"ads banner",
         "usage: ads banner|interstitial|rewarded fill|fail, ads reward earn|close or ads close"},
        {"ads video fill", "unknown ad format 'video' (banner, interstitial or rewarded)"},
        {"ads banner maybe", "'maybe' is neither fill nor fail"},
        {"ads reward keep", "'keep' is neither earn nor close"},
        {"ads close now",
         "usage: ads banner|interstitial|rewarded fill|fail, ads reward earn|close or ads close"},
        {"dialog", "usage: dialog LABEL (quote a label with blanks)"},
    };
    for (const auto& [line, message] : cases) {
        try {
            ScriptCommand::Parse(line);
            // Reached when Parse accepts the line. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << line << ": " << e.what();
        }
    }
    // Both bounds are inclusive: the largest values parse, and one more was refused above.
    EXPECT_EQ(parse("frames 2147483647").frames, 2147483647);
    EXPECT_DOUBLE_EQ(parse("seconds 35791394").seconds, 35791394);
}

// What the script gave comes back quoted, cut short and with its unprintable bytes escaped.
TEST(ScriptCommand, BadWordsAreQuotedPrintablyAndShort) {
    const std::string number(100000, '7');
    // The binary word has its length given and its literal split after \x7f, because the E that
    // follows is a hex digit and would be read as part of the escape. Bytes that are not valid
    // UTF-8 come back escaped, while the accented letter, which is valid, stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"frames " + number, "got '" + std::string(40, '7') + "...'"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7),
         "unknown command '\\x7fELF\\x02\\x01\\x01'"},
        {"key \xff\xfe", "unknown key '\\xff\\xfe'"},
        {"key caf\xc3\xa9", "unknown key 'caf\xc3\xa9'"},
    };
    for (const auto& [line, message] : cases) {
        try {
            ScriptCommand::Parse(line);
            ADD_FAILURE() << "accepted: " << line.substr(0, 40);
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // Even the line of 100000 digits must give a short message: the quoted word stops
            // after 40 characters and an ellipsis.
            EXPECT_LT(std::string(e.what()).size(), 200u);
        }
    }
}
