/*
 * Builds a one-line JSON snapshot of the running game together with what happened since the
 * previous report. While a ScriptReport exists, its own audio backend is installed and it observes
 * the ad simulator's calls; the destructor ends both. Poll gathers scene loads and dialogs between
 * reports, so a dialog that opens and closes between two polls is not seen. Report polls once
 * more, walks the object tree and the preferences for the present state, then hands over the
 * gathered events and marks them as seen.
 */
#include "platform/script/ScriptReport.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeldChildren.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/Application.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"

using Json = nlohmann::ordered_json;

namespace {
// Rounded to millionths, so that sums of frame lengths read as the times they are; -0 reads 0.
Json number(double value) {
    // JSON has no NaN or infinity, so these become null.
    if (!std::isfinite(value)) return nullptr;
    // From 1e12 up, neighbouring doubles are already more than a millionth apart, so rounding
    // would gain nothing.
    if (std::fabs(value) >= 1e12) return value;
    // 0.30000000000000004 scales to about 300000, rounds to 300000 and reads 0.3. A value of
    // -0.0000001 rounds to -0, which adding 0.0 turns into plain 0.
    return std::round(value * 1e6) / 1e6 + 0.0;
}

Json nameOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "";
}

// Dialogs are compared by their texts alone; Poll uses this to tell a dialog that is still open
// from a new one.
bool sameDialog(const AlertDialog::Shown& a, const AlertDialog::Shown& b) {
    return a.title == b.title && a.message == b.message && a.positiveLabel == b.positiveLabel &&
           a.negativeLabel == b.negativeLabel;
}

// One object of the dump, live or held: what it is, where it is in the tree and what it shows.
struct Listed {
    const GameObject& looks;  // name, tag, label and sprite
    // Borrowed, like looks: a Listed must not outlive the addObject call it is built for.
    const std::string& path;
    bool active;
    Vector3 position, scale;
    std::optional<Vector3> drawn;  // where a live object is drawn, when that is elsewhere
};

void addObject(const Listed& o, const std::set<std::string>& names, Json& out) {
    // The filter compares bare names, not paths, so every object of a wanted name is listed. It
    // skips just this entry: the callers still descend, and a wanted child is found below an
    // unwanted parent.
    if (!names.empty() && !names.contains(o.looks.name())) return;
    Json entry{{"path", o.path},
               {"name", o.looks.name()},
               {"tag", o.looks.tag()},
               {"active", o.active},
               {"x", number(o.position.x)},
               {"y", number(o.position.y)},
               {"z", number(o.position.z)},
               {"sx", number(o.scale.x)},
               {"sy", number(o.scale.y)}};
    // The keys dx and dy are present only for an object drawn away from its local position.
    if (o.drawn) {
        entry["dx"] = number(o.drawn->x);
        entry["dy"] = number(o.drawn->y);
    }
    if (const auto* label = o.looks.GetComponent<UILabel>()) entry["text"] = label->text;
    if (const auto* sprite = o.looks.GetComponent<UISprite>()) entry["sprite"] = sprite->spriteName;
    if (const auto* slider = o.looks.GetComponent<UISlider>()) entry["value"] = number(slider->value());
    out.push_back(std::move(entry));
}

// A held child is a record, not a live object, so its path and its activity in the hierarchy are
// worked out here from the parent's. A record with activeSelf true below an inactive parent is
// listed as inactive, and so is everything under it. Name, tag and component values come from the
// prototype.
void addHeld(const HeldChildren::Held& held, const std::string& parentPath, bool parentActive,
             const std::set<std::string>& names, Json& out) {
    const std::string path = parentPath + "/" + held.prototype->name();
    const bool active = parentActive && held.activeSelf;
    addObject({*held.prototype, path, active, held.localPosition, held.localScale, {}}, names, out);
    for (const HeldChildren::Held& child : held.children) addHeld(child, path, active, names, out);
}

// The object and everything below it, the children an object holds as records among them
// in their places, as if they were live.
void addObjects(const GameObject& object, const std::set<std::string>& names, Json& out) {
    const Transform& t = object.transform();
    const std::string path = ScriptReport::PathOf(object);
    std::optional<Vector3> drawn;
    if (t.drawnOffset() != Vector3{}) drawn = t.drawnLocalPosition();
    addObject({object, path, object.activeInHierarchy(), t.localPosition(), t.localScale(), drawn}, names,
              out);
    const auto live = [&](const GameObject& child) { addObjects(child, names, out); };
    if (const auto* held = object.GetComponent<HeldChildren>()) {
        held->ListChildren(live, [&](const HeldChildren::Held& h) {
            addHeld(h, path, object.activeInHierarchy(), names, out);
        });
        // ListChildren has been given the callback for live children too; going on to the loop
        // below would list those twice.
        return;
    }
    for (size_t i = 0; i < object.childCount(); ++i) live(*object.child(i));
}

Json preferences() {
    const PreferenceStore& store = PreferenceStore::shared();
    // An explicit object makes an empty store print as {}, where a default Json would print null.
    // The array builders below start from Json::array() for the same reason.
    Json prefs = Json::object();
    for (const std::string& key : store.Keys()) {
        // The dereference relies on each key from Keys() having a type.
        switch (*store.TypeOf(key)) {
            case PreferenceStore::Type::Int:
                prefs[key] = store.GetInt(key);
                break;
            case PreferenceStore::Type::Float:
                prefs[key] = number(store.GetFloat(key));
                break;
            case PreferenceStore::Type::String:
                prefs[key] = store.GetString(key);
                break;
        }
    }
    return prefs;
}

// One sound event; a stop or a volume change names the source's last play, or null.
Json audioEvent(const HeadlessAudioBackend::Entry& e, const std::string& source, const std::string& clip) {
    using Kind = HeadlessAudioBackend::Kind;
    switch (e.kind) {
        case Kind::Play:
            return {{"event", "play"},
                    {"source", source},
                    {"clip", e.clip},
                    {"loop", e.loop},
                    {"volume", number(e.volume)}};
        case Kind::PlayOneShot:
            // The volume given is the product: a source at 0.5 playing at a scale of 0.5 reports
            // 0.25.
            return {{"event", "oneshot"},
                    {"source", source},
                    {"clip", e.clip},
                    {"volume", number(e.volume * e.volumeScale)}};
        case Kind::Stop:
            return {{"event", "stop"}, {"source", nameOrNull(source)}, {"clip", nameOrNull(clip)}};
        case Kind::Volume:
            return {{"event", "volume"},
                    {"source", nameOrNull(source)},
                    {"clip", nameOrNull(clip)},
                    {"volume", number(e.volume)}};
        case Kind::Mute:
            return {{"event", "mute"}};
        case Kind::Unmute:
            return {{"event", "unmute"}};
    }
    return {};
}

Json logEntries(const std::vector<PlatformLog::Entry>& entries) {
    Json log = Json::array();
    for (const PlatformLog::Entry& e : entries)
        log.push_back({{"level", PlatformLog::LevelName(e.level)}, {"text", e.text}});
    return log;
}

Json adCalls(const std::vector<AdSimulator::Call>& calls) {
    Json ads = Json::array();
    for (const AdSimulator::Call& call : calls) {
        Json item{{"call", call.name}};
        // A call without a format gets neither key, not null values.
        if (call.format) {
            item["format"] = formatName(*call.format);
            item["unit"] = call.adUnitId;
        }
        ads.push_back(std::move(item));
    }
    return ads;
}

Json dialogsShown(const std::vector<AlertDialog::Shown>& shown) {
    Json dialogs = Json::array();
    for (const AlertDialog::Shown& d : shown)
        dialogs.push_back({{"title", d.title},
                           {"message", d.message},
                           {"positive", d.positiveLabel},
                           {"negative", d.negativeLabel}});
    return dialogs;
}
}  // namespace

// The counters start at the present totals, so addresses opened and scenes loaded before this
// point are not reported. The earlier audio backend is saved here, before the body replaces it.
ScriptReport::ScriptReport(Engine& engine)
    : engine_(engine),
      previousAudio_(AudioOutput::backend()),
      urlsSeen_(Application::openedUrls().size()),
      loadsSeen_(engine.sceneLoadCount()) {
    AudioOutput::install(&audio_);
    AdSimulator* ads = engine.findService<AdSimulator>();
    if (!ads) ads = &AdSimulator::Attach(engine, AdSettings::active());
    // The observer captures this, so it must be removed before the report is destroyed, and the
    // report must stay at one address meanwhile.
    ads->setCallObserver([this](const AdSimulator::Call& call) { adCalls_.push_back(call); });
}

ScriptReport::~ScriptReport() {
    if (AdSimulator* ads = engine_.findService<AdSimulator>()) ads->setCallObserver(nullptr);
    // audio_ is a member and is destroyed after this body, so the earlier backend is back in place
    // while audio_ still exists.
    AudioOutput::install(previousAudio_);
}

// Walks up from the object, putting each parent's name in front, as in Root/Panel/Button. Siblings
// of the same name share a path.
std::string ScriptReport::PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

void ScriptReport::Poll() {
    // Adds one name for each load counted since the last poll, and that name is the scene active
    // now; loads need a poll between them to be told apart.
    for (; loadsSeen_ < engine_.sceneLoadCount(); ++loadsSeen_) loads_.push_back(engine_.activeSceneName());
    const AlertDialog* dialog = engine_.findService<AlertDialog>();
    const std::optional<AlertDialog::Shown> shown = dialog ? dialog->showing() : std::nullopt;
    // A dialog that stays open over ten polls is recorded once. A poll that finds none showing
    // empties lastDialog_, so the same dialog shown again later is recorded again.
    if (shown && !(lastDialog_ && sameDialog(*lastDialog_, *shown))) dialogs_.push_back(*shown);
    lastDialog_ = shown;
}

std::string ScriptReport::Report(const std::vector<std::string>& names) {
    Poll();
    const Engine::TimeState& time = engine_.time();
    Json report{{"frame", time.frameCount},
                {"realtime", number(engine_.realtimeSinceStartup())},
                {"time", number(time.time)},
                {"timeScale", number(time.timeScale)},
                {"scene", engine_.activeSceneName()}};
    // The keyboard's and a controller's focus, when a screen shows that has one.
    const GameObject* focused = engine_.findService<UIFocus>() ? UIFocus::current().focused() : nullptr;
    report["focus"] = focused ? Json(focused->name()) : Json();

    Json objects = Json::array();
    const std::set<std::string> wanted(names.begin(), names.end());
    for (const auto& root : engine_.roots()) addObjects(*root, wanted, objects);
    report["objects"] = std::move(objects);
    report["prefs"] = preferences();

    report["log"] = logEntries(log_.entries());
    // The entries were copied into the report above; clearing them makes the next report start
    // after them.
    log_.clear();

    using Kind = HeadlessAudioBackend::Kind;
    Json audio = Json::array();
    const auto& entries = audio_.entries();
    // The backend's entries are kept, and audioSeen_ remembers how far earlier reports got.
    for (; audioSeen_ < entries.size(); ++audioSeen_) {
        const HeadlessAudioBackend::Entry& e = entries[audioSeen_];
        // Creates an empty record for a source not met before, whose name and clip then print as
        // null. Records last across reports, so a stop can name a play reported earlier.
        SourceInfo& source = sources_[e.source];
        if (e.kind == Kind::Play || e.kind == Kind::PlayOneShot) source.name = e.sourceName;
        // A one-shot leaves the clip alone: after playing "song" and a one-shot "click", a stop
        // names "song".
        if (e.kind == Kind::Play) source.clip = e.clip;
        audio.push_back(audioEvent(e, source.name, source.clip));
    }
    report["audio"] = std::move(audio);

    report["ads"] = adCalls(adCalls_);
    adCalls_.clear();

    const auto& opened = Application::openedUrls();
    // The application's list is not cleared, so the new part is cut off by offset; this relies on
    // the list never shrinking.
    report["urls"] = std::vector<std::string>(opened.begin() + static_cast<long>(urlsSeen_), opened.end());
    urlsSeen_ = opened.size();

    report["dialogs"] = dialogsShown(dialogs_);
    dialogs_.clear();
    report["scenes"] = std::move(loads_);
    // Clearing gives a known empty list, whatever the move left behind.
    loads_.clear();

    // Text that is not UTF-8 is replaced, not refused: a report never fails on a name.
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
}
