#pragma once
#include <cstdint>
#include <vector>

// A box in layout units (y up), as a collider covers it on the screen.
struct BotBox {
    float minX, minY, maxX, maxY;
};

// What a player sees in one frame, in layout units: the drone, the obstacles and coins
// on the screen (where they are drawn), and where the drone and the course stand (their
// local positions, which move in steps, and where they are drawn between the steps).
struct BotView {
    BotBox drone{};
    float droneX = 0, droneY = 0;  // the drone's local position
    float courseY = 0;             // the course's local height (0 or below while climbing)
    float drawnX = 0, drawnY = 0, drawnCourseY = 0;
    float halfWidth = 0;  // the drone's x stays within plus or minus this
    std::vector<BotBox> obstacles;
    std::vector<BotBox> coins;
};

enum class BotAction { None, Left, Right };

// Plays by looking ahead. The hop and fall paths are fixed, so from what it sees the
// policy knows where the drone will be after any sequence of taps, in every frame (drawn
// moving evenly between the steps, where the contacts are judged): it tries the tap
// sequences on a grid of tap times over the next second or so, drops those that touch an
// obstacle, and takes the first tap of the one that climbs highest, picks up coins on the
// way and stands under the free lane of the next row. The state of the flight (which hop
// step or fall step comes next, and when) it reads from how the drone and the course moved.
class BotPolicy {
public:
    struct Options {
        int tapGap = 8;         // frames between two taps at least (a quick player's pace)
        int depth = 5;          // tap decisions looked ahead, one every tapGap frames
        int tailFrames = 20;    // frames looked at after the last decision
        float margin = 3;       // extra room kept around every obstacle
        float coinValue = 40;   // a coin is worth this much climb
        float laneWeight = 2;   // climb given up per unit away from the next row's free lane
        float rowValue = 2000;  // a row passed
    };
    BotPolicy() : BotPolicy(Options{}) {}
    explicit BotPolicy(Options options) : options_(options) {}

    // Once per frame, before the frame runs, with what the last frame left on the screen;
    // the action is the key to press for this frame.
    BotAction Decide(const BotView& view);
    // Instead of Decide in a frame in which the drone does not fly under the policy (a
    // crash, a countdown, a new run): the flight state is learnt afresh from what follows.
    void Watch(const BotView& view);

    // Whether the next Decide looks at the obstacles and coins (it may tap): the caller
    // need not gather them otherwise.
    bool searches() const { return frame_ - lastTap_ >= options_.tapGap && frame_ - lastSearch_ >= 2; }

    // Frames in which the drone was not, or was not drawn, where the policy's model put it.
    long modelMisses() const { return modelMisses_; }

    // Where the drone and the course stand, in the local positions of BotView.
    struct Spot {
        float x = 0, y = 0, courseY = 0;
    };
    // The flight as the policy models it.
    struct Flight {
        enum class Phase : std::uint8_t { Resting, Hopping, Falling };
        float x = 0, y = 0, courseY = 0;
        Phase phase = Phase::Resting;
        int hopStep = 0;    // the next hop step, 0 to 11
        int direction = 0;  // -1 left, 1 right
        int fallSteps = 0;  // fall steps taken in this fall
        long nextStep = 0;  // the frame of the next step
        // Drawn on the way from the last step, taken in frame lastStep, to where the next
        // step puts it, reached `span` frames of the game's clock later (0: in the next frame).
        Spot next;
        long lastStep = 0;
        float span = 0;
    };
    // The flight after the frame `frame` in which `action` was taken; true when a step
    // moved it.
    static bool Advance(Flight& flight, long frame, BotAction action, float halfWidth);
    // Where the flight is drawn at the end of frame `frame`.
    static Spot DrawnAt(const Flight& flight, long frame);

private:
    struct Plan;
    static void step(Flight& flight, long frame, float halfWidth);
    static void aim(Flight& flight, long frame, float halfWidth);
    void observe(const BotView& view);
    double search(const Plan& plan, const Flight& flight, long frame, int depth, std::uint64_t coins,
                  BotAction* first) const;
    double leafValue(const Plan& plan, const Flight& flight, std::uint64_t coins) const;
    bool escapes(const Plan& plan, const Flight& flight, long frame) const;

    Options options_;
    long frame_ = 0;  // the frame about to run
    long lastTap_ = -1000;
    long lastSearch_ = -1000;
    bool known_ = false;  // the flight state below follows the drone
    Flight flight_;
    Flight predicted_;  // where the model put the drone after the last frame
    struct Seen {
        float x, y, courseY;
    } seen_{};  // where the drone and the course stood after the last frame
    long modelMisses_ = 0;
};
