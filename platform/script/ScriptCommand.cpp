/*
 * Turns one line of a script into a ScriptCommand. The line is split into words, the first word
 * picks the branch, and small helpers check the count of the remaining words and convert them. A
 * line without words gives no command, while a wrong count, an unknown word or a number the parser
 * rejects is thrown as a ScriptError.
 */
#include "platform/script/ScriptCommand.h"

#include <stdexcept>

#include "platform/cli/NumberOption.h"
#include "platform/headless/HeadlessStepper.h"
#include "platform/script/ScriptError.h"
#include "platform/system/QuotedText.h"

namespace {
std::vector<std::string> words(std::string_view line) {
    // Quotes are dropped and what they enclose is one word: tap "Play again" # start gives the two
    // words tap and Play again.
    std::vector<std::string> result;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A # ends the line even straight after a word, so frames 5#x reads as frames 5.
            // Within quotes it is an ordinary character.
            break;
        } else if (c == '"') {
            // The next quote closes the word, as there is no escape for one inside it. An empty
            // pair of quotes still adds an empty word, which counts as an argument.
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) throw ScriptError("a quoted word has no closing '\"'");
            result.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A quote ends a bare word too: ab"cd" becomes the two words ab and cd.
            const size_t end = line.find_first_of(" \t\r#\"", i);
            result.emplace_back(line.substr(i, end == std::string_view::npos ? end : end - i));
            i = end == std::string_view::npos ? line.size() : end;
        }
    }
    return result;
}

// The arguments after the command word, exactly as many as the usage shows.
const std::vector<std::string>& expect(const std::vector<std::string>& w, size_t count, const char* usage) {
    // `count` leaves out the command word, hence the one added. Callers index the returned list
    // directly, which holds only because a short line has thrown here.
    if (w.size() != count + 1) throw ScriptError(std::string("usage: ") + usage);
    return w;
}

// Within the bounds of the command line's --frames and --seconds, and 0 too.
long frameCount(const std::string& text) {
    try {
        return static_cast<long>(NumberOption::ParseWhole(text, 0, HeadlessStepper::kMaxFrames));
    } catch (const std::invalid_argument& e) {
        // The number parser's own message is kept, with the argument's name put in front, so that
        // a script's errors all arrive as one type.
        throw ScriptError(std::string("frames: ") + e.what());
    }
}

double secondCount(const std::string& text) {
    try {
        return NumberOption::ParseDecimal(text, 0, HeadlessStepper::kMaxSeconds);
    } catch (const std::invalid_argument& e) {
        throw ScriptError(std::string("seconds: ") + e.what());
    }
}

// The messages for an unknown key or button reuse these texts from the fifth character on,
// skipping "key " and "pad ". A command word of another length needs another offset there.
constexpr const char* kKeyUsage = "key left|right|up|down|back|tab|shift+tab|enter|space|f11";
constexpr const char* kPadUsage = "pad a|back|left|right|up|down";

KeyCode keyCode(const std::string& text) {
    if (const auto key = KeyFromName(text)) return *key;
    throw ScriptError("unknown key " + QuotedText::Quote(text) + " (" + std::string(kKeyUsage + 4) + ")");
}

PadButton padButton(const std::string& text) {
    if (const auto button = PadButtonFromName(text)) return *button;
    throw ScriptError("unknown controller button " + QuotedText::Quote(text) + " (" +
                      std::string(kPadUsage + 4) + ")");
}

std::optional<AdFormat> adFormat(const std::string& text) {
    if (text == "banner") return AdFormat::Banner;
    if (text == "interstitial") return AdFormat::Interstitial;
    if (text == "rewarded") return AdFormat::Rewarded;
    return std::nullopt;
}

// True for `yes`, false for `no`; the match is exact, so another spelling or case is an error.
bool choice(const std::string& text, const char* yes, const char* no) {
    if (text == yes) return true;
    if (text == no) return false;
    throw ScriptError(QuotedText::Quote(text) + " is neither " + yes + " nor " + no);
}

ScriptCommand adsCommand(const std::vector<std::string>& w) {
    constexpr const char* kUsage =
        "ads banner|interstitial|rewarded fill|fail, ads reward earn|close or ads close";
    ScriptCommand c;
    // Looked at first because ads close is the only form with two words; the forms after it need
    // three. In ads reward close the second word is reward, so that line does not come this way.
    if (w.size() >= 2 && w[1] == "close") {
        if (w.size() != 2) throw ScriptError(std::string("usage: ") + kUsage);
        c.kind = ScriptCommand::Kind::AdClose;
    } else if (w.size() != 3) {
        throw ScriptError(std::string("usage: ") + kUsage);
    } else if (w[1] == "reward") {
        c.kind = ScriptCommand::Kind::AdReward;
        c.yes = choice(w[2], "earn", "close");
    } else {
        const auto format = adFormat(w[1]);
        // adFormat leaves the error to its caller, which names the word that was not understood.
        if (!format)
            throw ScriptError("unknown ad format " + QuotedText::Quote(w[1]) +
                              " (banner, interstitial or rewarded)");
        c.kind = ScriptCommand::Kind::AdOutcome;
        c.format = *format;
        // `yes` depends on the kind: here it means that the ad fills, for AdReward that the reward
        // is earned.
        c.yes = choice(w[2], "fill", "fail");
    }
    return c;
}
}  // namespace

std::optional<ScriptCommand> ScriptCommand::Parse(std::string_view line) {
    const std::vector<std::string> w = words(line);
    // Blank lines and lines with only a comment end here, so w[0] exists below.
    if (w.empty()) return std::nullopt;
    const std::string& verb = w[0];
    ScriptCommand c;
    if (verb == "frames") {
        c.kind = Kind::Frames;
        c.frames = frameCount(expect(w, 1, "frames N")[1]);
    } else if (verb == "seconds") {
        c.kind = Kind::Seconds;
        c.seconds = secondCount(expect(w, 1, "seconds S")[1]);
    } else if (verb == "tap") {
        c.kind = Kind::Tap;
        c.name = expect(w, 1, "tap NAME (quote a name with blanks)")[1];
    } else if (verb == "key") {
        c.kind = Kind::Key;
        c.key = keyCode(expect(w, 1, kKeyUsage)[1]);
    } else if (verb == "pad") {
        c.kind = Kind::Pad;
        c.pad = padButton(expect(w, 1, kPadUsage)[1]);
    } else if (verb == "ads") {
        // Replaces the whole command, so anything set in `c` before this would be lost.
        c = adsCommand(w);
    } else if (verb == "dialog") {
        c.kind = Kind::Dialog;
        c.name = expect(w, 1, "dialog LABEL (quote a label with blanks)")[1];
    } else if (verb == "dump") {
        c.kind = Kind::Dump;
        // Takes any number of names; a bare dump leaves the list empty.
        c.names.assign(w.begin() + 1, w.end());
    } else {
        throw ScriptError("unknown command " + QuotedText::Quote(verb));
    }
    // Set last, for every kind alike, since the ads branch overwrites `c`. The text is kept as it
    // was given, with its quotes and comment.
    c.line = std::string(line);
    return c;
}
