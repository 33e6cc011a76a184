#include "platform/replay/ReplayFile.h"

#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "platform/system/FileText.h"
#include "platform/system/LineReader.h"

namespace {
using nlohmann::json;

// The header holds the recorded preferences (at most 1 MiB, escaped in a JSON string); a
// frame's line is short.
constexpr std::size_t kMaxLine = 8 * 1024 * 1024;
const std::set<std::string> kModes{"headless", "script", "window"};

ReplayError headerError(const std::filesystem::path& file, const std::string& what) {
    return ReplayError(file.string() + " is not a readable replay: " + what);
}

ReplayError damaged(const std::filesystem::path& file, long line, const std::string& what) {
    return ReplayError(file.string() + " is damaged: line " + std::to_string(line) + " " + what);
}

replay::Header readHeader(const std::filesystem::path& file, const std::string& text) {
    json line = json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object())
        throw headerError(file, "its first line is not a JSON object");
    if (line.value("replay", "") != replay::kMagic) throw headerError(file, "it has no replay header");
    replay::Header header;
    try {
        header.format = line.at("format").get<int>();
        if (header.format > replay::kFormat)
            throw ReplayError(file.string() + " is a replay of format " + std::to_string(header.format) +
                              ", newer than this program reads (" + std::to_string(replay::kFormat) +
                              "); use a newer drone-climb");
        if (header.format < 1)
            throw headerError(file, "format " + std::to_string(header.format) + " is unknown");
        header.version = line.at("version").get<std::string>();
        header.seed = line.at("seed").get<std::uint32_t>();
        header.scene = line.at("scene").get<std::string>();
        header.mode = line.at("mode").get<std::string>();
        header.frameLength = line.at("frameLength").get<double>();
        header.monoBase = line.at("clockBase").at("mono").get<double>();
        header.wallBase = line.at("clockBase").at("wall").get<std::int64_t>();
        header.ads = line.at("ads").dump();
        if (const json& prefs = line.at("prefs"); !prefs.is_null()) header.prefs = prefs.get<std::string>();
    } catch (const json::exception& e) {
        throw headerError(file, "its header lacks a field or holds a value of the wrong kind");
    }
    if (!(header.frameLength > 0)) throw headerError(file, "its frame length is not positive");
    if (!kModes.contains(header.mode))
        throw headerError(file, "its mode is none of headless, script or window");
    return header;
}

template <class T>
replay::Readings<T> readings(const json& list) {
    replay::Readings<T> out;
    for (const json& r : list) {
        const int reads = r.at(1).get<int>();
        if (reads < 1) throw std::invalid_argument("a reading read less than once");
        out.emplace_back(r.at(0).get<T>(), reads);
    }
    return out;
}

replay::Frame readFrame(const json& line) {
    replay::Frame frame;
    if (line.contains("mono")) frame.mono = readings<double>(line["mono"]);
    if (line.contains("wall")) frame.wall = readings<std::int64_t>(line["wall"]);
    frame.input = InputState::FromJson(line);
    if (line.contains("pause")) frame.pauses = line["pause"].get<std::vector<bool>>();
    if (line.contains("act")) frame.actions = line["act"].get<std::vector<std::string>>();
    return frame;
}

// Reads the lines after the header, in the order the recorder writes them: for each frame
// its digest (every kDigestEvery frames, from the first such one) and then its line, if it
// has either, and last the end line. Anything else is damage.
class Body {
public:
    Body(const std::filesystem::path& path, ReplayFile& out) : path_(path), out_(out) {}

    void Line(long number, const std::string& text) {
        number_ = number;
        if (out_.result) fail("follows the end of the run");
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) fail("is not a JSON object");
        try {
            if (line.contains("end"))
                End(line.at("end").get<long>(), line.at("result").get<replay::Digest>());
            else if (line.contains("digest"))
                Digest(line.at("f").get<long>(), line["digest"].get<replay::Digest>());
            else
                Frame(line.at("f").get<long>(), readFrame(line));
        } catch (const json::exception&) {
            fail("lacks a field or holds a value of the wrong kind");
        } catch (const InputState::JsonError& e) {
            fail(e.what());
        } catch (const std::invalid_argument& e) {
            fail(std::string("holds ") + e.what());
        }
    }

    // A file without its end line (a run that was stopped or died) plays to its last
    // frame, provided that something is left to check.
    void Cut(const std::string& why) {
        if (out_.digests.empty())
            throw ReplayError(path_.string() + " cannot be checked: it stops before its first digest (" +
                              why + ")");
        out_.cutAt = why;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw damaged(path_, number_, what); }

    // Each line's place in the order: a frame's digest, then its line.
    void ordered(long frame, int part) {
        if (frame < 0) fail("names frame " + std::to_string(frame));
        const long place = frame * 2 + part;
        if (place <= lastPlace_)
            fail("is out of order (frame " + std::to_string(frame) + " after frame " +
                 std::to_string(lastPlace_ / 2) + ")");
        lastPlace_ = place;
        out_.lastFrame = std::max(out_.lastFrame, frame);
    }
    // The digest every kDigestEvery frames up to `frame` is there.
    void digestsUpTo(long frame) {
        const long due =
            out_.digests.empty() ? replay::kDigestEvery : out_.digests.rbegin()->first + replay::kDigestEvery;
        if (frame >= due) fail("skips the digest of frame " + std::to_string(due));
    }

    void Frame(long frame, replay::Frame content) {
        ordered(frame, 1);
        digestsUpTo(frame);
        out_.frames[frame] = std::move(content);
    }
    void Digest(long frame, replay::Digest digest) {
        if (frame % replay::kDigestEvery != 0 || frame == 0)
            fail("has a digest at frame " + std::to_string(frame));
        ordered(frame, 0);
        digestsUpTo(frame - 1);
        out_.digests[frame] = std::move(digest);
    }
    void End(long frame, replay::Digest result) {
        if (frame < out_.lastFrame)
            fail("ends the run at frame " + std::to_string(frame) + ", before its last frame " +
                 std::to_string(out_.lastFrame));
        digestsUpTo(frame);
        out_.lastFrame = frame;
        out_.result = std::move(result);
    }

    const std::filesystem::path& path_;
    ReplayFile& out_;
    long number_ = 0;
    long lastPlace_ = -1;
};
}  // namespace

ReplayFile ReplayFile::Read(const std::filesystem::path& path) {
    ReplayFile out;
    try {
        const FileText::Handle file = FileText::Open(path);
        LineReader lines(file.fd(), kMaxLine);
        std::string text;
        auto next = [&](long number) {
            const LineReader::Status status = lines.Next(text);
            if (status == LineReader::Status::TooLong)
                throw damaged(path, number, "is longer than " + FileText::SizeText(kMaxLine));
            if (status == LineReader::Status::Stopped)
                throw ReplayError("stopped while reading " + path.string());
            return status == LineReader::Status::Line;
        };
        if (!next(1)) throw headerError(path, "it is empty");
        if (!lines.lineComplete()) throw headerError(path, "it ends inside its header");
        out.header = readHeader(path, text);
        Body body(path, out);
        for (long number = 2; next(number); ++number) {
            if (!lines.lineComplete()) {
                // The last line of a run cut while it wrote: never read, since what is there
                // may well parse.
                body.Cut("line " + std::to_string(number) + " is cut short");
                return out;
            }
            body.Line(number, text);
        }
        if (!out.result) body.Cut("the run's end is missing (it was stopped or died)");
    } catch (const std::system_error& e) {
        throw ReplayError("cannot read the replay " + path.string() + ": " + e.code().message());
    }
    return out;
}
