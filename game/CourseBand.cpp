/*
 * Placing a piece appends a record and files its index by height; an object is made at once only
 * if that height lies in the current window. Refresh does the later traffic: live pieces beyond
 * the outer window are read back with take and destroyed, and records inside the inner window
 * become objects through make. State that make restores must also be read by take, or it is lost
 * when the piece leaves the band. Sequence numbers and the engine's object count let place and
 * ListChildren rebuild the sibling order. recordIfFree fills noted_ and HandleMessage empties it,
 * so a message visits only records it may change.
 */
#include "game/CourseBand.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "game/CoinCollectHandler.h"
#include "game/ObstacleHandler.h"
#include "messaging/MessageHandler.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UIViewport.h"

namespace {
// Turns a missing component into a logic_error naming the object, so a template that lacks a part
// fails where the part is first needed.
template <class T>
T& required(T* found, const char* what, const GameObject& where) {
    if (!found) throw std::logic_error("\"" + where.name() + "\" has no " + what);
    return *found;
}

// The held object's children as its template makes them.
HeldChildren::Held fromPrototype(const GameObject& prototype) {
    // Copies the whole subtree by value, so heldView can overwrite the root's and the children's
    // fields without touching the template.
    const Transform& t = prototype.transform();
    HeldChildren::Held held{&prototype, prototype.activeSelf(), t.localPosition(), t.localScale(), {}};
    for (size_t i = 0; i < prototype.childCount(); ++i)
        held.children.push_back(fromPrototype(*prototype.child(i)));
    return held;
}

// The object of a row that a crash or the clearing zone deactivates: the one its handler
// shows again, or the row itself when it has none.
const GameObject& obstacleOf(const GameObject& row) {
    const auto* handler = row.GetComponent<ObstacleHandler>();
    return handler ? *handler->m_Obstacle : row;
}
// The cast only gives back the mutability the caller's argument had. as_const is needed to pick
// the const overload; without it this function would call itself forever.
GameObject& obstacleOf(GameObject& row) {
    return const_cast<GameObject&>(obstacleOf(std::as_const(row)));
}

// Tells the band of the messages that bring obstacles and coins back.
class CourseMessages : public MessageHandler {
public:
    // Points to the band's self_, which holds the raw pointer to the band. Once the band is
    // destroyed, lock returns null and the helper does nothing with it.
    std::weak_ptr<CourseBand* const> band;
    void HandleMessage(GameMessage message) override {
        if (const auto alive = band.lock()) (*alive)->HandleMessage(message);
    }
};

// Lists one parent's children for the dump, held ones among them.
class HeldCoursePieces : public HeldChildren {
public:
    std::weak_ptr<CourseBand* const> band;
    void ListChildren(const LiveVisitor& live, const HeldVisitor& held) const override {
        if (const auto alive = band.lock()) {
            (*alive)->ListChildren(gameObject(), live, held);
            return;
        }
        // With the band gone there are no records to merge in, so the parent's actual children are
        // the whole list.
        for (size_t i = 0; i < gameObject().childCount(); ++i) live(*gameObject().child(i));
    }
};

// Reuses a component that is already on the object. The constructor then overwrites its band
// pointer, so a reused helper serves the newest band.
template <class T>
T* helper(GameObject& object) {
    T* found = object.GetComponent<T>();
    return found ? found : object.AddComponent<T>();
}
}  // namespace

CourseBand::CourseBand(Parts parts)
    : parts_(std::move(parts)), self_(std::make_shared<CourseBand* const>(this)) {
    // getenv returns null for an unset variable, which has to be tested before a string_view is
    // built from it. Any value other than exactly "1" leaves the band working.
    const char* allLive = std::getenv("DRONE_COURSE_ALL_LIVE");
    everyPieceLive_ = allLive && std::string_view(allLive) == "1";
    helper<HeldCoursePieces>(*parts_.course)->band = self_;
    helper<HeldCoursePieces>(*parts_.levelObjects)->band = self_;
    auto* messages = helper<CourseMessages>(*parts_.course);
    messages->band = self_;
    auto* subscription = parts_.course->AddComponent<MessageSubscriberController>();
    // Keep these types in step with the branches of CourseBand::HandleMessage, which returns
    // without effect on others.
    subscription->MessageTypes = std::make_shared<std::vector<GameMessageType>>(
        std::vector{GameMessageType::OBSTACLE_SHOW, GameMessageType::COIN_RESET});
    subscription->Handler = messages;
}

// Releasing self_ expires the helpers' weak pointers, so later messages and listings no longer
// reach this band.
CourseBand::~CourseBand() = default;

CourseBand::Placed& CourseBand::record(Kind kind, std::uint32_t index) {
    return const_cast<Placed&>(std::as_const(*this).record(kind, index));
}

// The index is not checked and must come from the same kind's records. The reference stays valid
// while pieces are added, because push_back on a deque does not move its elements.
const CourseBand::Placed& CourseBand::record(Kind kind, std::uint32_t index) const {
    switch (kind) {
        case Kind::Obstacle:
            return obstacles_[index];
        case Kind::Coin:
            return coins_[index];
        case Kind::Cloud:
            break;
    }
    return clouds_[index];
}

// Placed holds no height, since each kind declares its own y, hence a switch here as well.
int CourseBand::heightOf(Kind kind, std::uint32_t index) const {
    switch (kind) {
        case Kind::Obstacle:
            return obstacles_[index].y;
        case Kind::Coin:
            return coins_[index].y;
        case Kind::Cloud:
            break;
    }
    return clouds_[index].y;
}

GameObject& CourseBand::parentOf(Kind kind) const {
    return kind == Kind::Cloud ? *parts_.course : *parts_.levelObjects;
}

// Must run before the piece's own object is made, so that the object does not count among the
// earlier ones. If the engine has made 500 objects, madeBefore is 500 and an object with serial
// 501 counts as later.
CourseBand::Placed CourseBand::next() {
    return {Engine::current().objectsMade(), placedCount_++};
}

void CourseBand::AddObstacle(int x, int y, int look) {
    // The sequence number is used up even if the look check below throws. That is harmless:
    // numbers are only compared for order, so a gap changes nothing.
    Obstacle r{next(), static_cast<std::uint8_t>(look), false, x, y};
    parts_.obstacles.at(static_cast<size_t>(look));  // an unknown look fails here, not later
    obstacles_.push_back(r);
    added(Kind::Obstacle, static_cast<std::uint32_t>(obstacles_.size() - 1));
}

void CourseBand::AddCoin(int x, int y, int indexInGroup) {
    // The spin's timing is recorded at placement even when no object is made yet; make hands it to
    // the tween later.
    coins_.push_back(
        {next(), static_cast<std::uint8_t>(indexInGroup), Coin::kAvailable, x, y, UITweener::EnabledNow()});
    added(Kind::Coin, static_cast<std::uint32_t>(coins_.size() - 1));
}

void CourseBand::AddCloud(int x, int y, bool secondLook, bool driftLeft) {
    // The position is the start of the drift, from which make and heldView derive the far end: x
    // 100 with driftLeft drifts to -100.
    clouds_.push_back({next(), secondLook, driftLeft, x, y, UITweener::EnabledNow()});
    added(Kind::Cloud, static_cast<std::uint32_t>(clouds_.size() - 1));
}

// Keeps byHeight_ sorted, which the binary search in Refresh relies on. Equal heights keep placing
// order: with 100, 200, 300 filed, a new 200 steps back past 300 and lands after the old 200.
void CourseBand::added(Kind kind, std::uint32_t index) {
    auto& order = byHeight_[static_cast<int>(kind)];
    const int y = heightOf(kind, index);
    // The course places upwards, so this is nearly always the end.
    auto at = order.end();
    while (at != order.begin() && heightOf(kind, *(at - 1)) > y) --at;
    order.insert(at, index);
    const Window band = window(kind, kReach);
    if (y >= band.low && y <= band.high) makeLive(kind, index, true);
}

// Gives the heights, in the parent's units, that lie within reach of the screen. With a layout
// from -500 to 500, parents moved by -2000 in all and a reach of 560, the window runs from 940 to
// 3060.
CourseBand::Window CourseBand::window(Kind kind, float reach) const {
    if (everyPieceLive_) return {-1e30f, 1e30f};
    // The parents only move: a piece's place on the screen is its height plus theirs.
    float offset = 0;
    // Sums from the piece's parent up to and including the course. Only local y positions are
    // added, so a scaled or rotated parent in this chain would make the window wrong.
    for (const GameObject* o = &parentOf(kind); o && o != parts_.course->parent(); o = o->parent())
        offset += o->transform().localPosition().y;
    const UIRect screen = UIViewport::layoutRect();
    return {screen.yMin - reach - offset, screen.yMax + reach - offset};
}

void CourseBand::Refresh() {
    std::erase_if(dying_, [](const Ref<GameObject>& o) { return !o; });
    // Indexed by the value of Kind, so the order must match the enum. Clouds have another parent
    // than rows and coins, so their window can differ.
    const Window keep[] = {window(Kind::Obstacle, kReach + kSlack), window(Kind::Coin, kReach + kSlack),
                           window(Kind::Cloud, kReach + kSlack)};
    // The predicate does the recording itself. The range test comes first, so recordIfFree runs
    // only for pieces beyond 910 units from the screen; a false result keeps the piece live to be
    // tried again at the next Refresh.
    std::erase_if(live_, [&](const Live& l) {
        const Window& band = keep[static_cast<int>(l.kind)];
        const int y = heightOf(l.kind, l.index);
        return (y < band.low || y > band.high) && recordIfFree(l);
    });
    for (Kind kind : {Kind::Obstacle, Kind::Coin, Kind::Cloud}) {
        const Window band = window(kind, kReach);
        const auto& order = byHeight_[static_cast<int>(kind)];
        // Starts at the first piece not below the window and stops at the first above it, so the
        // cost follows the pieces in the band. makeLive leaves byHeight_ alone, which keeps the
        // iterator valid.
        auto it = std::lower_bound(order.begin(), order.end(), band.low,
                                   [&](std::uint32_t i, float low) { return heightOf(kind, i) < low; });
        for (; it != order.end() && heightOf(kind, *it) <= band.high; ++it)
            if (!record(kind, *it).live) makeLive(kind, *it, false);
    }
}

bool CourseBand::recordIfFree(const Live& l) {
    GameObject* object = l.object.get();
    if (!object) throw std::logic_error("a live piece of the course was destroyed by someone else");
    // An effect still plays on it (a crash's stars under a row): it stays until that ends.
    const size_t ownChildren = l.kind == Kind::Obstacle ? 1 : 0;
    // The count has to match the templates: a row brings one child, a coin or cloud none. A piece
    // with any other number is taken to carry an effect and is never recorded.
    if (object->childCount() != ownChildren) return false;
    // What a message may change is noted, so that the message need not look at every record.
    bool changeable = false;
    switch (l.kind) {
        case Kind::Obstacle:
            take(obstacles_[l.index], *object);
            changeable = obstacles_[l.index].hidden;
            break;
        case Kind::Coin:
            take(coins_[l.index], *object);
            changeable = coins_[l.index].state != Coin::kAvailable;
            break;
        case Kind::Cloud:
            take(clouds_[l.index], *object);
            break;
    }
    Placed& placed = record(l.kind, l.index);
    // The flag prevents duplicates in noted_ when a piece leaves the band, returns and leaves
    // again before the next message.
    if (changeable && !placed.noted) {
        placed.noted = true;
        noted_[static_cast<int>(l.kind)].push_back(l.index);
    }
    placed.live = false;
    // The object stays among its parent's children until the destruction takes effect. Listing it
    // here lets place and ListChildren pass over it meanwhile.
    dying_.emplace_back(object);
    Object::Destroy(object);
    return true;
}

void CourseBand::makeLive(Kind kind, std::uint32_t index, bool justPlaced) {
    GameObject* made = nullptr;
    switch (kind) {
        case Kind::Obstacle:
            made = make(obstacles_[index]);
            break;
        case Kind::Coin:
            made = make(coins_[index]);
            break;
        case Kind::Cloud:
            made = make(clouds_[index]);
            break;
    }
    // Setting live stops Refresh from making a second object for the same record.
    Placed& placed = record(kind, index);
    placed.live = true;
    // A piece made as it is placed is the last of its parent's children already.
    if (!justPlaced) place(*made, placed, parentOf(kind));
    live_.push_back({made, kind, index});
}

bool CourseBand::dying(const GameObject& object) const {
    return std::any_of(dying_.begin(), dying_.end(),
                       [&](const Ref<GameObject>& o) { return o.get() == &object; });
}

// Live pieces are compared by placing order, because a piece made again has a new, high serial
// that says nothing about its place. Other children are judged by serial. For a record with seq 3
// and madeBefore 40, a live row with seq 7 and serial 900 comes later, while an effect with serial
// 35 comes earlier.
bool CourseBand::comesBefore(const Placed& placed, const GameObject& child) const {
    for (const Live& l : live_)
        if (l.object.get() == &child) return placed.seq < record(l.kind, l.index).seq;
    return child.serial() > placed.madeBefore;
}

// The made object is its parent's last child; it moves to where the piece was placed.
void CourseBand::place(GameObject& made, const Placed& placed, const GameObject& parent) const {
    // The bound leaves out the last child, which is the made object itself. If no later sibling is
    // found, it rightly stays last.
    for (size_t i = 0; i + 1 < parent.childCount(); ++i) {
        const GameObject& child = *parent.child(i);
        // A dying piece has already left live_, so comesBefore would judge it by its serial and
        // could give the wrong place.
        if (!dying(child) && comesBefore(placed, child)) {
            made.SetSiblingIndex(i);
            return;
        }
    }
}

// ---- Records and objects: every state the game gives a piece, one way and the other.

GameObject* CourseBand::make(const Obstacle& r) const {
    GameObject* row = parts_.obstacles.at(r.look)->Instantiate(parts_.levelObjects);
    row->transform().setLocalPosition({static_cast<float>(r.x), static_cast<float>(r.y), 0});
    // Scale follows from the height, so the record has no field for it; heldView calls the same
    // function.
    row->transform().setLocalScale(parts_.obstacleScale(r.y));
    if (r.hidden) obstacleOf(*row).SetActive(false);
    return row;
}

void CourseBand::take(Obstacle& r, const GameObject& row) const {
    // Position is not read back: make sets it from the record, so a row moved by anything else
    // would return to where it was placed.
    r.hidden = !obstacleOf(row).activeSelf();
}

GameObject* CourseBand::make(const Coin& r) const {
    GameObject* coin = parts_.coin->Instantiate(parts_.levelObjects);
    // The delay follows from the index in the group, so it is not part of the saved timing: index
    // 4 gives 1.2.
    auto& spin = required(coin->GetComponentInChildren<TweenRotation>(true), "rotation tween", *coin);
    // The coins of a group spin one after another.
    spin.delay = static_cast<float>(r.indexInGroup) * kCoinSpinStagger;
    coin->transform().setLocalPosition({static_cast<float>(r.x), static_cast<float>(r.y), 0});
    coin->transform().setLocalScale(Vector3::one());
    if (auto* handler = coin->GetComponent<CoinCollectHandler>()) {
        // Each bit is restored separately, as a taken coin is 8 (only kActive left) and a
        // knocked-out one that was not taken is 7.
        handler->RestoreVisible(r.state & Coin::kVisible);
        handler->spr_Coins->setEnabled(r.state & Coin::kSpriteOn);
        handler->_BoxCollider->setEnabled(r.state & Coin::kColliderOn);
    }
    coin->SetActive(r.state & Coin::kActive);
    // The saved timing goes in last, after the delay and the activity are set.
    spin.setTiming(r.spin);
    return coin;
}

void CourseBand::take(Coin& r, const GameObject& coin) const {
    // A coin without the pickup handler (a plain test piece) has only its activity.
    const auto* handler = coin.GetComponent<CoinCollectHandler>();
    // Without a handler the first three bits count as set, so an active plain coin gives 15,
    // equals kAvailable and is not noted.
    r.state =
        static_cast<std::uint8_t>((!handler || handler->visible() ? Coin::kVisible : 0) |
                                  (!handler || handler->spr_Coins->enabled() ? Coin::kSpriteOn : 0) |
                                  (!handler || handler->_BoxCollider->enabled() ? Coin::kColliderOn : 0) |
                                  (coin.activeSelf() ? Coin::kActive : 0));
    r.spin = required(coin.GetComponentInChildren<TweenRotation>(true), "rotation tween", coin).timing();
}

GameObject* CourseBand::make(const Cloud& r) const {
    GameObject* cloud = (r.secondLook ? parts_.cloud2 : parts_.cloud1)->Instantiate(parts_.course);
    UISprite& sprite = required(cloud->GetComponentInChildren<UISprite>(true), "sprite", *cloud);
    sprite.depth = 0;
    sprite.drawsBeyondLayout = true;  // over the sky in the window's bars, not cut at the layout's edge
    const Vector3 at{static_cast<float>(r.x), static_cast<float>(r.y), 0};
    cloud->transform().setLocalPosition(at);
    cloud->transform().setLocalScale({0.5f, 0.5f, 1});
    const float drift = r.driftLeft ? -kCloudDrift : kCloudDrift;
    // Begin is given only the far end, so the cloud must already stand at its start. Style,
    // method, duration and time base must match what heldView passes to UITweener, or a held cloud
    // would be listed where a live one would not be.
    TweenPosition* tween = TweenPosition::Begin(*cloud, kCloudDriftTime, {at.x + drift, at.y, 0});
    tween->method = UITweener::Method::Linear;
    tween->style = UITweener::Style::PingPong;
    tween->ignoreTimeScale = kCloudDriftOnRealTime;
    tween->setTiming(r.drift);
    return cloud;
}

void CourseBand::take(Cloud& r, const GameObject& cloud) const {
    // The timing alone is enough, since the drifted position can be worked out from it and the
    // record's x.
    r.drift = required(cloud.GetComponent<TweenPosition>(), "drift", cloud).timing();
}

// Describes a held piece without making an object: the template's tree, with the fields that make
// would set replaced from the record.
HeldChildren::Held CourseBand::heldView(Kind kind, std::uint32_t index) const {
    switch (kind) {
        case Kind::Obstacle: {
            const Obstacle& r = obstacles_[index];
            const GameObject& prototype = parts_.obstacles.at(r.look)->prototype();
            HeldChildren::Held held = fromPrototype(prototype);
            held.activeSelf = true;
            held.localPosition = {static_cast<float>(r.x), static_cast<float>(r.y), 0};
            held.localScale = parts_.obstacleScale(r.y);
            // The obstacle is looked up in the template, whose addresses the held children carry
            // as prototype. It is either the root itself or one of its direct children; deeper
            // levels are not searched.
            const GameObject* obstacle = &obstacleOf(prototype);
            if (obstacle == &prototype) held.activeSelf = !r.hidden;
            for (HeldChildren::Held& child : held.children)
                if (child.prototype == obstacle) child.activeSelf = !r.hidden;
            return held;
        }
        case Kind::Coin: {
            const Coin& r = coins_[index];
            HeldChildren::Held held = fromPrototype(parts_.coin->prototype());
            // Of the four state bits only kActive is carried into this view.
            held.activeSelf = r.state & Coin::kActive;
            held.localPosition = {static_cast<float>(r.x), static_cast<float>(r.y), 0};
            held.localScale = Vector3::one();
            return held;
        }
        case Kind::Cloud:
            break;
    }
    const Cloud& r = clouds_[index];
    HeldChildren::Held held = fromPrototype((r.secondLook ? parts_.cloud2 : parts_.cloud1)->prototype());
    held.activeSelf = true;
    const Vector3 at{static_cast<float>(r.x), static_cast<float>(r.y), 0};
    held.localPosition = at;
    // Without a factor the cloud is listed at its start. With one, a cloud at x 100 drifting right
    // with factor 0.25 is listed at 150.
    if (const auto factor = UITweener::ShownFactor(r.drift, UITweener::Style::PingPong, kCloudDriftTime, 0,
                                                   kCloudDriftOnRealTime)) {
        const Vector3 to{at.x + (r.driftLeft ? -kCloudDrift : kCloudDrift), at.y, 0};
        held.localPosition = Vector3::Lerp(
            at, to, UITweener::Shape(UITweener::Method::Linear, AnimationCurve::Linear(), *factor));
    }
    held.localScale = {0.5f, 0.5f, 1};
    return held;
}

// ---- Messages.

void CourseBand::HandleMessage(const GameMessage& message) {
    // Only pieces whose templates answer the message come back.
    if (message.Type == GameMessageType::OBSTACLE_SHOW) {
        // Asked once per look, not per record, and indexed by look like the templates.
        std::vector<bool> answers;
        for (const Template* look : parts_.obstacles)
            answers.push_back(look->prototype().GetComponent<ObstacleHandler>());
        for (std::uint32_t i : noted_[static_cast<int>(Kind::Obstacle)]) {
            Obstacle& r = obstacles_[i];
            // Cleared for live pieces too, because the whole list is emptied below; recordIfFree
            // notes them again if they leave the band in a changed state.
            r.noted = false;
            // A live row's record is out of date until take runs, so it is left alone and its
            // object gets the message in the last loop.
            if (!r.live && answers[r.look]) r.hidden = false;
        }
        noted_[static_cast<int>(Kind::Obstacle)].clear();
    } else if (message.Type == GameMessageType::COIN_RESET) {
        if (!parts_.coin->prototype().GetComponent<CoinCollectHandler>()) return;
        // A knocked-out coin's spin stood still with its object and goes on from there.
        const auto& spin = required(parts_.coin->prototype().GetComponentInChildren<TweenRotation>(true),
                                    "rotation tween", parts_.coin->prototype());
        for (std::uint32_t i : noted_[static_cast<int>(Kind::Coin)]) {
            Coin& r = coins_[i];
            r.noted = false;
            if (r.live) continue;
            // Has to be tested before the state is overwritten below. A taken coin stayed active,
            // so its spin timing is kept as it is.
            if (!(r.state & Coin::kActive))
                r.spin = UITweener::EnabledAgain(r.spin, spin.style, spin.duration);
            r.state = Coin::kAvailable;
        }
        noted_[static_cast<int>(Kind::Coin)].clear();
    } else {
        return;
    }
    // Handlers are called while live_ is being walked, so they must not place pieces or call
    // Refresh, which would change the vector.
    for (const Live& l : live_) {
        if (l.kind == Kind::Cloud) continue;
        if (GameObject* object = l.object.get())
            for (auto* handler : object->GetComponentsInChildren<MessageHandler>(true))
                handler->HandleMessage(message);
    }
}

// ---- The listing for the dump.

void CourseBand::ListChildren(const GameObject& parent, const HeldChildren::LiveVisitor& live,
                              const HeldChildren::HeldVisitor& held) const {
    struct Entry {
        Kind kind;
        std::uint32_t index;
        const Placed* placed;
    };
    std::vector<Entry> records;
    const auto collect = [&](Kind kind, const auto& list) {
        for (std::uint32_t i = 0; i < list.size(); ++i)
            if (!list[i].live) records.push_back({kind, i, &list[i]});
    };
    // For any other parent no records are collected and just its children are listed.
    if (&parent == parts_.levelObjects) {
        collect(Kind::Obstacle, obstacles_);
        collect(Kind::Coin, coins_);
    } else if (&parent == parts_.course) {
        collect(Kind::Cloud, clouds_);
    }
    // Rows and coins were collected one kind after the other; sorting by seq interleaves them as
    // they were placed.
    std::sort(records.begin(), records.end(),
              [](const Entry& a, const Entry& b) { return a.placed->seq < b.placed->seq; });
    auto next = records.begin();
    for (size_t i = 0; i < parent.childCount(); ++i) {
        const GameObject& child = *parent.child(i);
        // A dying piece is already among the records, so listing its object as well would show it
        // twice.
        if (dying(child)) continue;
        // A merge of two ordered lists: before each child come the held pieces placed ahead of it.
        // What remains after the last child follows in the final loop.
        for (; next != records.end() && comesBefore(*next->placed, child); ++next)
            held(heldView(next->kind, next->index));
        live(child);
    }
    for (; next != records.end(); ++next) held(heldView(next->kind, next->index));
}
