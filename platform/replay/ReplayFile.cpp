#include "platform/replay/ReplayFile.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

ReplayError headerError(const std::filesystem::path& file, const std::string& what) {
    return ReplayError(file.string() + " is not a readable replay: " + what);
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
    if (line.contains("keys"))
        for (const json& k : line["keys"]) {
            auto key = KeyFromName(k.get<std::string>());
            if (!key) throw std::invalid_argument("unknown key");
            frame.keys.push_back(*key);
        }
    if (line.contains("taps"))
        for (const json& t : line["taps"]) frame.taps.push_back({t.at(0).get<float>(), t.at(1).get<float>()});
    if (line.contains("pause")) frame.pauses = line["pause"].get<std::vector<bool>>();
    if (line.contains("act")) frame.actions = line["act"].get<std::vector<std::string>>();
    return frame;
}
}  // namespace

ReplayFile ReplayFile::Read(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ReplayError(path.string() + " is a directory, not a replay");
    std::ifstream in(path);
    if (!in) throw ReplayError("cannot read the replay " + path.string());
    std::string text;
    if (!std::getline(in, text)) throw headerError(path, "it is empty");
    ReplayFile out;
    out.header = readHeader(path, text);
    long lineNumber = 1;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (out.result) {
            out.cutAt = "line " + std::to_string(lineNumber) + " follows the end of the run";
            break;
        }
        const bool complete = !in.eof();  // the last line of a run that died has no newline
        json line = json::parse(text, nullptr, false);
        try {
            if (line.is_discarded() || !line.is_object()) throw std::invalid_argument("not a JSON object");
            if (line.contains("end")) {
                out.lastFrame = std::max(out.lastFrame, line["end"].get<long>());
                out.result = line.at("result").get<replay::Digest>();
                continue;
            }
            const long frame = line.at("f").get<long>();
            if (frame < 0 || frame < out.lastFrame - replay::kDigestEvery)
                throw std::invalid_argument("frame out of order");
            if (line.contains("digest"))
                out.digests[frame] = line["digest"].get<replay::Digest>();
            else
                out.frames[frame] = readFrame(line);
            out.lastFrame = std::max(out.lastFrame, frame);
        } catch (const std::exception&) {
            out.cutAt = "line " + std::to_string(lineNumber) + (complete ? " is damaged" : " is cut short");
            break;
        }
    }
    if (!out.result && !out.cutAt) out.cutAt = "the run's end is missing (it was stopped or died)";
    return out;
}
