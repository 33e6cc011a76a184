/*
 * Reads a recorded run one line at a time and stops with a ReplayError at the first thing wrong.
 * The constructor opens the file and checks the first line as the header; each call of Next then
 * takes a line through nextLine and has entry parse it and check its place among the frames and
 * digests. lastPlace_, lastFrame_ and lastDigest_ carry that order from line to line, so entries
 * must be read in sequence. ended_ is set by an end line or by a cut, after which Next gives
 * nothing more.
 */
#include "platform/replay/ReplayFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <variant>

namespace {
using nlohmann::json;

// The header holds the recorded preferences (at most 1 MiB, escaped in a JSON string); a
// frame's line is short.
constexpr std::size_t kMaxLine = 8 * 1024 * 1024;
// No line of a replay nests half as deep (a frame's readings: line, list, pair).
constexpr int kMaxDepth = 8;
// Frames are counted in a long and placed at twice their number; a run of 60 frames a
// second takes some 580 years to get here.
constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;
// Monotonic readings are seconds (a system clock's since the machine started), wall
// readings nanoseconds since the epoch: within these bounds the prediction of a wall
// reading from a monotonic one cannot overflow.
constexpr double kMaxSeconds = 1e9;
constexpr std::int64_t kMaxWall = std::int64_t{1} << 62;
const std::set<std::string> kModes{"headless", "script", "window"};

// A field that is missing or wrong; the reader adds the file and the line.
struct FieldError {
    std::string field, what;
};

// Fifteen digits print a bound the way a person writes it: 1e9 comes out as 1000000000 and 0.1 as
// 0.1.
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

const json& field(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw FieldError{name, "is missing"};
    return *it;
}

// The JSON library stores non-negative integers as unsigned, so these are compared with `high`
// before the cast: 2^63 + 5 would otherwise turn negative. `high` itself must not be negative. A
// number written as 3.0 is a floating-point value and is refused.
std::int64_t whole(const json& value, const char* name, std::int64_t low, std::int64_t high) {
    std::optional<std::int64_t> whole;
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high))
            whole = static_cast<std::int64_t>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        whole = value.get<std::int64_t>();
    }
    if (!whole || *whole < low || *whole > high)
        throw FieldError{
            name, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high)};
    return *whole;
}

// The range test is written as a negation so that a NaN, for which both comparisons are false, is
// refused too.
double number(const json& value, const char* name, double low, double high) {
    if (!value.is_number() || !(value.get<double>() >= low && value.get<double>() <= high))
        throw FieldError{name, "must be a number from " + numberText(low) + " to " + numberText(high)};
    return value.get<double>();
}

// The reference points into `value`, so the caller must copy the text before the parsed line goes
// away.
const std::string& text(const json& value, const char* name) {
    if (!value.is_string()) throw FieldError{name, "must be a text"};
    return value.get_ref<const std::string&>();
}

const json& list(const json& value, const char* name) {
    if (!value.is_array()) throw FieldError{name, "must be a list"};
    return value;
}

// A line as a JSON object; a line that is none, or nests deeper than a replay's lines,
// gives what is wrong with it.
std::variant<json, std::string> parse(const std::string& line) {
    bool tooDeep = false;
    json value = json::parse(
        line,
        [&](int depth, json::parse_event_t, json&) {
            // Once set, the flag stays set and the callback discards whatever follows.
            tooDeep |= depth > kMaxDepth;
            return !tooDeep;
        },
        false);
    // Tested first, because a value discarded for its depth would otherwise be reported as not
    // being JSON.
    if (tooDeep) return "nests deeper than " + std::to_string(kMaxDepth) + " levels";
    if (value.is_discarded() || !value.is_object()) return std::string("is not a JSON object");
    return value;
}

replay::Digest digestOf(const json& value, const char* name) {
    if (!value.is_object()) throw FieldError{name, "must be an object of texts"};
    replay::Digest digest;
    for (const auto& [key, entry] : value.items()) {
        if (!entry.is_string()) throw FieldError{name, "must be an object of texts"};
        digest[key] = entry.get<std::string>();
    }
    return digest;
}

// Turns [[1.5, 3]] into one reading of 1.5 with a count of 3; a count below 1 is refused.
template <class T>
replay::Readings<T> readings(const json& value, const char* name, T low, T high) {
    replay::Readings<T> out;
    for (const json& r : list(value, name)) {
        if (!r.is_array() || r.size() != 2) throw FieldError{name, "must be a list of [value, reads] pairs"};
        T reading;
        // Whole readings stay in 64-bit integers throughout: nanoseconds since the epoch exceed
        // 2^53, above which a double cannot hold each whole number.
        if constexpr (std::is_integral_v<T>)
            reading = whole(r[0], name, low, high);
        else
            reading = number(r[0], name, low, high);
        const int reads = static_cast<int>(whole(r[1], name, 1, std::numeric_limits<int>::max()));
        out.emplace_back(reading, reads);
    }
    return out;
}

// The fields read here are optional, and a missing one leaves that part of the frame as it was
// built. Errors of the input state and of the action check become FieldErrors, so entry can report
// them with the line's number.
replay::Frame frameOf(const json& line, const std::function<void(const std::string&)>& checkAction) {
    replay::Frame frame;
    if (line.contains("mono")) frame.mono = readings<double>(line["mono"], "mono", -kMaxSeconds, kMaxSeconds);
    if (line.contains("wall")) frame.wall = readings<std::int64_t>(line["wall"], "wall", -kMaxWall, kMaxWall);
    try {
        frame.input = InputState::FromJson(line);
    } catch (const InputState::JsonError& e) {
        throw FieldError{e.member(), e.problem()};
    }
    if (line.contains("pause"))
        for (const json& p : list(line["pause"], "pause")) {
            if (!p.is_boolean()) throw FieldError{"pause", "must be a list of true and false"};
            frame.pauses.push_back(p.get<bool>());
        }
    if (line.contains("act"))
        for (const json& a : list(line["act"], "act")) {
            const std::string& action = text(a, "act");
            try {
                // With no check given, any text is accepted as an action.
                if (checkAction) checkAction(action);
            } catch (const std::invalid_argument& e) {
                throw FieldError{"act", "holds " + a.dump() + ", which is refused: " + e.what()};
            }
            frame.actions.push_back(action);
        }
    return frame;
}

// Order matters here: the format comes first, so a replay from a newer program is reported as
// newer and not as having a bad field. A ReplayError from here starts with "a replay of", since
// the constructor puts the path and "is" before it.
replay::Header headerOf(const json& line, const ReplayFile::Checks& checks) {
    replay::Header header;
    header.format =
        static_cast<int>(whole(field(line, "format"), "format", 1, std::numeric_limits<int>::max()));
    if (header.format > replay::kFormat)
        throw ReplayError("a replay of format " + std::to_string(header.format) +
                          ", newer than this program reads (" + std::to_string(replay::kFormat) +
                          "); use a newer drone-climb");
    header.version = text(field(line, "version"), "version");
    // A header without the field counts as simulation 1 and must still match the version asked
    // for.
    header.simulation =
        line.contains("simulation")
            ? static_cast<int>(whole(line["simulation"], "simulation", 1, std::numeric_limits<int>::max()))
            : 1;
    if (checks.simulation && header.simulation != *checks.simulation)
        throw ReplayError("a replay of version " + std::to_string(header.simulation) +
                          " of the game's simulation; this drone-climb plays version " +
                          std::to_string(*checks.simulation) + " only, so it is not played");
    header.seed = static_cast<std::uint32_t>(
        whole(field(line, "seed"), "seed", 0, std::numeric_limits<std::uint32_t>::max()));
    header.scene = text(field(line, "scene"), "scene");
    header.mode = text(field(line, "mode"), "mode");
    if (!kModes.contains(header.mode)) throw FieldError{"mode", "must be headless, script or window"};
    const json& frameLength = field(line, "frameLength");
    // number() includes both of its bounds, but here 0 must be refused while 1 is accepted, so the
    // test is spelled out.
    if (!frameLength.is_number() || !(frameLength.get<double>() > 0 && frameLength.get<double>() <= 1))
        throw FieldError{"frameLength", "must be a number above 0 and at most 1"};
    header.frameLength = frameLength.get<double>();
    const json& base = field(line, "clockBase");
    if (!base.is_object()) throw FieldError{"clockBase", "must be an object"};
    header.monoBase = number(field(base, "mono"), "clockBase.mono", -kMaxSeconds, kMaxSeconds);
    header.wallBase = whole(field(base, "wall"), "clockBase.wall", -kMaxWall, kMaxWall);
    if (line.contains("daily")) header.daily = text(line["daily"], "daily");
    const json& ads = field(line, "ads");
    if (!ads.is_object()) throw FieldError{"ads", "must be an object"};
    // Kept as JSON text; apart from being an object, its content is not checked here.
    header.ads = ads.dump();
    // The field must be there, but may be null: prefs then stays empty and its check does not run.
    if (const json& prefs = field(line, "prefs"); !prefs.is_null()) {
        header.prefs = text(prefs, "prefs");
        try {
            if (checks.prefs) checks.prefs(*header.prefs);
        } catch (const std::invalid_argument& e) {
            throw FieldError{"prefs", std::string("is damaged: ") + e.what()};
        }
    }
    return header;
}

std::string fieldMessage(const FieldError& e) {
    return "\"" + e.field + "\" " + e.what;
}
}  // namespace

ReplayFile::ReplayFile(const std::filesystem::path& path, Checks checks)
    : path_(path),
      checks_(std::move(checks)),
      file_([&] {
          // Opened inside the initialiser so that a failure becomes a ReplayError. lines_ takes
          // the descriptor from file_, which must therefore be declared before it in the class.
          try {
              return FileText::Open(path);
          } catch (const std::system_error& e) {
              throw ReplayError("cannot read the replay " + path.string() + ": " + e.code().message());
          }
      }()),
      lines_(file_.fd(), kMaxLine) {
    // Refuses a file that is too large before reading any of it. If fstat fails, or the file grows
    // later, the count in nextLine still applies the limit.
    struct stat status {};
    if (::fstat(file_.fd(), &status) == 0 && static_cast<std::uintmax_t>(status.st_size) > kMaxSize)
        throw ReplayError(path.string() + " is larger than " + FileText::SizeText(kMaxSize) +
                          ", more than a replay may hold: it is not played");
    auto notReadable = [&](const std::string& what) {
        return ReplayError(path.string() + " is not a readable replay: " + what);
    };
    // A first line without its newline is refused even if it would parse. nextLine has counted its
    // bytes by then, so only a file with nothing in it is called empty.
    if (nextLine() != Read::Line)
        throw notReadable(bytesRead_ == 0 ? "it is empty" : "it ends inside its header");
    const auto parsed = parse(text_);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        throw notReadable("its first line " + *problem);
    const json* line = &std::get<json>(parsed);
    // Looking up a missing key in a constant JSON object is undefined, so the key is tested before
    // [] is used, here and in entry.
    if (!line->contains("replay")) throw notReadable("it has no replay header");
    try {
        if ((*line)["replay"] != replay::kMagic)
            throw FieldError{"replay", "must be the text \"" + std::string(replay::kMagic) + "\""};
        header_ = headerOf(*line, checks_);
    } catch (const FieldError& e) {
        throw notReadable("line 1: " + fieldMessage(e));
    } catch (const ReplayError& e) {
        throw ReplayError(path.string() + " is " + e.what());
    }
}

// Reads the next line into text_, replacing the one before, and tells a whole line from one
// without its newline. After the end it returns End without touching the file.
ReplayFile::Read ReplayFile::nextLine() {
    if (ended_) return Read::End;
    // Counted before the read, so an error about a line that is too long names that line and not
    // the one before.
    ++number_;
    LineReader::Status status;
    try {
        status = lines_.Next(text_);
    } catch (const std::system_error& e) {
        throw ReplayError("cannot read the replay " + path_.string() + ": " + e.code().message());
    }
    if (status == LineReader::Status::TooLong) fail("is longer than " + FileText::SizeText(kMaxLine));
    if (status == LineReader::Status::Stopped) throw ReplayError("stopped while reading " + path_.string());
    if (status == LineReader::Status::End) return Read::End;
    // The newline is not in text_ but counts towards the size: "abc" adds 4.
    bytesRead_ += text_.size() + 1;
    if (bytesRead_ > kMaxSize)
        throw ReplayError(path_.string() + " grew larger than " + FileText::SizeText(kMaxSize) +
                          ", more than a replay may hold, while it played");
    // The last line of a run cut while it wrote is never read, since what is there may well parse.
    return lines_.lineComplete() ? Read::Line : Read::Cut;
}

std::optional<ReplayFile::Entry> ReplayFile::Next() {
    switch (nextLine()) {
        case Read::End:
            // A missing end line is handled once; on later calls ended_ is already set and the
            // result is just empty.
            if (!ended_) cut("the run's end is missing (it was stopped or died)");
            return std::nullopt;
        case Read::Cut:
            cut("line " + std::to_string(number_) + " is cut short");
            return std::nullopt;
        case Read::Line:
            break;
    }
    Entry next = entry(text_);
    if (next.kind == Entry::Kind::End) {
        // Nothing may follow the end.
        if (nextLine() != Read::End) fail("follows the end of the run");
        ended_ = true;
    }
    return next;
}

// The keys decide the kind of line: "end" is looked for first, then "digest", and anything else is
// taken as a frame. The order checks come after the fields have been read, so a malformed field is
// reported before a misplaced line.
ReplayFile::Entry ReplayFile::entry(const std::string& text) {
    const auto parsed = parse(text);
    if (const auto* problem = std::get_if<std::string>(&parsed)) fail(*problem);
    const json* line = &std::get<json>(parsed);
    Entry out;
    try {
        if (line->contains("end")) {
            out.kind = Entry::Kind::End;
            out.frame = whole((*line)["end"], "end", 0, kMaxFrame);
            out.digest = digestOf(field(*line, "result"), "result");
            // The end may name the last frame itself or a later one, as the frames after the last
            // line may have had nothing to record.
            if (out.frame < lastFrame_)
                fail("ends the run at frame " + std::to_string(out.frame) + ", before its last frame " +
                     std::to_string(lastFrame_));
            digestsUpTo(out.frame);
            lastFrame_ = out.frame;
        } else if (line->contains("digest")) {
            out.kind = Entry::Kind::Digest;
            out.frame = whole(field(*line, "f"), "f", 0, kMaxFrame);
            out.digest = digestOf((*line)["digest"], "digest");
            // Digests belong to multiples of kDigestEvery, and frame 0 has none.
            if (out.frame % replay::kDigestEvery != 0 || out.frame == 0)
                fail("has a digest at frame " + std::to_string(out.frame));
            ordered(out.frame, 0);
            // Stops one frame short, because the digest of this very frame is the one being read.
            // Were kDigestEvery 100 and the last digest at 100, one at 200 checks up to 199 and
            // passes, while one at 300 checks up to 299 and fails for the missing 200.
            digestsUpTo(out.frame - 1);
            lastDigest_ = out.frame;
        } else {
            out.frame = whole(field(*line, "f"), "f", 0, kMaxFrame);
            if (line->contains("act") && header_.mode != "script")
                throw FieldError{"act", "is only in the replay of a scripted run"};
            out.input = frameOf(*line, checks_.action);
            ordered(out.frame, 1);
            // Includes the frame itself, so the line of a frame that has a digest is accepted only
            // after that digest.
            digestsUpTo(out.frame);
        }
    } catch (const FieldError& e) {
        fail(": " + fieldMessage(e));
    }
    return out;
}

void ReplayFile::fail(const std::string& what) const {
    throw ReplayError(path_.string() + " is damaged: line " + std::to_string(number_) +
                      (what.starts_with(":") ? "" : " ") + what);
}

// Each line's place in the order: a frame's digest, then its line.
void ReplayFile::ordered(long frame, int part) {
    // Frame 5 has place 10 for its digest and 11 for its line, and frame 6 starts at 12. Places
    // must rise strictly, which refuses repeats too, but they may leave gaps: frame 9 can follow
    // frame 5.
    const long place = frame * 2 + part;
    if (place <= lastPlace_)
        fail("is out of order (frame " + std::to_string(frame) + " after frame " +
             std::to_string(lastPlace_ / 2) + ")");
    lastPlace_ = place;
    lastFrame_ = std::max(lastFrame_, frame);
}

// The digest every kDigestEvery frames up to `frame` is there.
void ReplayFile::digestsUpTo(long frame) const {
    // Before any digest the count starts from 0, so the first one is due at kDigestEvery itself.
    const long due = lastDigest_.value_or(0) + replay::kDigestEvery;
    if (frame >= due) fail("skips the digest of frame " + std::to_string(due));
}

// A file without its end line (a run that was stopped or died) plays to its last frame,
// provided that something is left to check.
void ReplayFile::cut(const std::string& why) {
    // Set first, so that Next gives nothing more whether or not this throws.
    ended_ = true;
    if (!lastDigest_)
        throw ReplayError(path_.string() + " cannot be checked: it stops before its first digest (" + why +
                          ")");
    // The reason is kept for a run that stopped early but has at least one digest to check
    // against.
    cutAt_ = why;
}
