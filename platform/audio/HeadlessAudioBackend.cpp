/*
 * Appends each operation to a list with its time and works out what was audible by replaying that
 * list. Nothing is tracked while recording except the mute state, which filters out repeats.
 * audibleAt starts from the first entry each time, so it can answer for past moments too, but
 * knows nothing of entries removed by clear().
 */
#include "platform/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/core/Clock.h"

void HeadlessAudioBackend::record(Entry entry) {
    // Stamped here for every kind of entry, which keeps the list in time order as long as the
    // clock does not run back.
    entry.time = Clock::current().monotonicSeconds();
    entries_.push_back(std::move(entry));
}

void HeadlessAudioBackend::Play(SourceId source, std::string_view sourceName,
                                const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    record({.kind = Kind::Play,
            .source = source,
            .sourceName = std::string(sourceName),
            .clip = clip->name(),
            .clipLength = clip->length(),
            .loop = loop,
            .volume = volume});
}

void HeadlessAudioBackend::PlayOneShot(SourceId source, std::string_view sourceName,
                                       const std::shared_ptr<const AudioClip>& clip, float volume,
                                       float volumeScale) {
    record({.kind = Kind::PlayOneShot,
            .source = source,
            .sourceName = std::string(sourceName),
            .clip = clip->name(),
            .clipLength = clip->length(),
            .volume = volume,
            .volumeScale = volumeScale});
}

void HeadlessAudioBackend::Stop(SourceId source) {
    record({.kind = Kind::Stop, .source = source});
}

void HeadlessAudioBackend::SetVolume(SourceId source, float volume) {
    record({.kind = Kind::Volume, .source = source, .volume = volume});
}

// muted_ starts false, so installing the backend while sound is on leaves no entry.
void HeadlessAudioBackend::SetMuted(bool muted) {
    // Installing a backend tells it the mute state; only changes are worth a line.
    if (muted == muted_) return;
    muted_ = muted;
    record({.kind = muted ? Kind::Mute : Kind::Unmute});
}

std::vector<HeadlessAudioBackend::Sounding> HeadlessAudioBackend::audibleAt(double time) const {
    struct Playing {
        // Points into entries_, which does not change during the replay.
        const Entry* start;
        // The end is exclusive: a clip of 1.5 s started at 10 is over at 11.5. A looping one ends
        // only by a Stop or a new Play.
        bool over(double t) const { return !start->loop && t >= start->time + start->clipLength; }
    };
    struct SourceState {
        float volume = 1;
        std::vector<Playing> sounds;  // its clip and its one-shots
    };
    std::map<SourceId, SourceState> sources;
    bool muted = false;
    for (const Entry& e : entries_) {
        // Relies on the time order of the entries. Those stamped exactly `time` still count.
        if (e.time > time) break;
        // Mute and Unmute make an empty state for source 0, which adds no sounds.
        SourceState& s = sources[e.source];
        switch (e.kind) {
            case Kind::Play:
                // A new clip replaces the source's previous clip but leaves its one-shots
                // sounding.
                std::erase_if(s.sounds, [](const Playing& p) { return p.start->kind == Kind::Play; });
                s.sounds.push_back({&e});
                s.volume = e.volume;
                break;
            case Kind::PlayOneShot:
                s.sounds.push_back({&e});
                s.volume = e.volume;
                break;
            case Kind::Stop:
                // The volume survives a stop; only the sounds go.
                s.sounds.clear();
                break;
            case Kind::Volume:
                s.volume = e.volume;
                break;
            case Kind::Mute:
                muted = true;
                break;
            case Kind::Unmute:
                muted = false;
                break;
        }
    }
    std::vector<const Entry*> started;
    if (!muted)
        for (const auto& [id, s] : sources)
            for (const Playing& p : s.sounds)
                if (!p.over(time)) started.push_back(p.start);
    // The sounds were gathered by source id. Their entries lie in one vector, so sorting by
    // address restores the order of recording, also for equal times.
    std::sort(started.begin(), started.end());  // entries_ order: the order they started in
    std::vector<Sounding> heard;
    // Uses the source's volume at `time`, not the one the sound started with: a one-shot started
    // at volume 1 with scale 0.5 is heard at 0.25 once the source is set to 0.5.
    for (const Entry* e : started)
        heard.push_back({e->sourceName, e->clip, e->kind == Kind::PlayOneShot, e->time,
                         sources[e->source].volume * e->volumeScale});
    return heard;
}

std::vector<HeadlessAudioBackend::Sounding> HeadlessAudioBackend::audibleNow() const {
    return audibleAt(Clock::current().monotonicSeconds());
}
