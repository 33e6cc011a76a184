#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "messaging/GameMessage.h"
#include "platform/core/HeldChildren.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UITweener.h"

class GameObject;
class Template;

// The course's pieces (obstacle rows, coins, clouds), each kept as a small record of every
// state the game gives it. Only the pieces in the band around the screen are live objects;
// those that leave it are recorded and destroyed, and made again, the same, when the band
// comes back to them (a fall, a new run in the same scene). So what a frame costs and what
// the course holds in memory do not grow with the climb.
//
// What the game and a player see stays as if every piece were live: the objects of the band
// stand in the order they were placed among any others (the crash effects), the messages
// that bring obstacles and coins back reach the records too, and the scripted dump lists
// the held pieces in their places (HeldChildren on both parents).
//
// Setting the environment variable DRONE_COURSE_ALL_LIVE=1 keeps every piece live: the
// course as it is without the band, to compare the two.
class CourseBand {
public:
    struct Parts {
        GameObject* course;        // the clouds' parent, and where the band's helpers go
        GameObject* levelObjects;  // the parent of the rows and the coins
        std::vector<const Template*> obstacles;
        const Template* coin;
        const Template* cloud1;
        const Template* cloud2;
        std::function<Vector3(int y)> obstacleScale;
    };

    // A piece is made live before it comes within kReach of the screen's edge and recorded
    // once it is more than kReach + kSlack beyond it. The course places its pieces at most
    // about 460 units above the screen, inside the reach, so they appear where they are placed.
    static constexpr float kReach = 560;
    static constexpr float kSlack = 350;  // one row's gap: a hop back and forth recreates nothing
    static constexpr float kCoinSpinStagger = 0.3f;
    static constexpr float kCloudDrift = 200;
    static constexpr float kCloudDriftTime = 10;
    // The clouds drift on game time: they stand still while the game is paused.
    static constexpr bool kCloudDriftOnRealTime = false;

    explicit CourseBand(Parts parts);
    ~CourseBand();
    CourseBand(const CourseBand&) = delete;
    CourseBand& operator=(const CourseBand&) = delete;

    // Placing: a record, and its object when it lies in the band. `look` indexes the
    // obstacle templates; a coin's index in its group staggers its spin.
    void AddObstacle(int x, int y, int look);
    void AddCoin(int x, int y, int indexInGroup);
    void AddCloud(int x, int y, bool secondLook, bool driftLeft);

    // Makes the band follow the course: after every move of the course, and every frame for
    // pieces that could not be recorded yet (an effect still plays on them).
    void Refresh();
    // OBSTACLE_SHOW and COIN_RESET for the held pieces, and for the live ones too: a piece
    // made again hears messages only from the frame after it first became active (a coin
    // made knocked out would never hear its COIN_RESET). A second hearing changes nothing.
    void HandleMessage(const GameMessage& message);

    // The children of `parent` (the course or its level objects) in order, live or held.
    void ListChildren(const GameObject& parent, const HeldChildren::LiveVisitor& live,
                      const HeldChildren::HeldVisitor& held) const;

    size_t liveCount() const { return live_.size(); }
    size_t recordCount() const { return obstacles_.size() + coins_.size() + clouds_.size(); }

private:
    enum class Kind : unsigned char { Obstacle, Coin, Cloud };
    // Placing order, shared by all kinds, and how many objects the engine had made by then:
    // a piece stands after every object made before it was placed and before every later one.
    struct Placed {
        std::uint64_t madeBefore;
        std::uint32_t seq;
        bool live = false;
        bool noted = false;  // held in a state a message may change
    };
    // The small fields first: they share the padding at the end of Placed.
    struct Obstacle : Placed {
        std::uint8_t look;
        bool hidden = false;  // by a crash or the clearing zone, until the next OBSTACLE_SHOW
        int x, y;
    };
    struct Coin : Placed {
        enum : std::uint8_t { kVisible = 1, kSpriteOn = 2, kColliderOn = 4, kActive = 8, kAvailable = 15 };
        std::uint8_t indexInGroup;
        std::uint8_t state =
            kAvailable;  // taken: not visible, sprite and collider off; knocked out: inactive
        int x, y;
        UITweener::Timing spin;
    };
    struct Cloud : Placed {
        bool secondLook, driftLeft;
        int x, y;
        UITweener::Timing drift;
    };
    struct Live {
        Ref<GameObject> object;
        Kind kind;
        std::uint32_t index;  // in the records of its kind
    };
    struct Window {
        float low, high;  // in the parent's units
    };

    Placed& record(Kind kind, std::uint32_t index);
    const Placed& record(Kind kind, std::uint32_t index) const;
    int heightOf(Kind kind, std::uint32_t index) const;
    GameObject& parentOf(Kind kind) const;
    Placed next();
    void added(Kind kind, std::uint32_t index);
    Window window(Kind kind, float reach) const;
    void makeLive(Kind kind, std::uint32_t index, bool justPlaced);
    bool recordIfFree(const Live& live);
    void place(GameObject& made, const Placed& placed, const GameObject& parent) const;
    bool comesBefore(const Placed& placed, const GameObject& child) const;
    bool dying(const GameObject& object) const;
    HeldChildren::Held heldView(Kind kind, std::uint32_t index) const;

    GameObject* make(const Obstacle& r) const;
    GameObject* make(const Coin& r) const;
    GameObject* make(const Cloud& r) const;
    void take(Obstacle& r, const GameObject& object) const;
    void take(Coin& r, const GameObject& object) const;
    void take(Cloud& r, const GameObject& object) const;

    Parts parts_;
    bool everyPieceLive_;
    std::deque<Obstacle> obstacles_;
    std::deque<Coin> coins_;
    std::deque<Cloud> clouds_;
    // Each kind's records by height, for the band's look-up.
    std::deque<std::uint32_t> byHeight_[3];
    std::uint32_t placedCount_ = 0;
    std::vector<Live> live_;
    std::vector<Ref<GameObject>> dying_;   // recorded this frame, destroyed at its end
    std::vector<std::uint32_t> noted_[3];  // by kind, the records that are noted
    // The helpers on the course's objects reach the band through this, and not once it is gone.
    std::shared_ptr<CourseBand* const> self_;
};
