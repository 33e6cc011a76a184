/*
 * Builds the course's objects in code: each template pairs a name with a builder that adds
 * components to the root it is given. The builders share small helpers for sprites, boxes and
 * message subscriptions, and take their sizes and depths from CourseLayout. Each accessor keeps
 * its template in a function-local static, made on the first call, so the references and pointers
 * handed out stay valid while the program runs. Register publishes the crash effect under its
 * resource path as well.
 */
#include "scenes/CourseTemplates.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/CoinCollectHandler.h"
#include "game/ObstacleHandler.h"
#include "game/ParticleSortLayerScript.h"
#include "messaging/MessageSubscriberController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UISprite.h"
#include "scenes/CourseLayout.h"

namespace {
// Returns the sprite so that a caller can go on to set what the parameters leave out, as the cloud
// does with its alpha.
UISprite* AddSprite(GameObject& object, const char* spriteName, int width, int height, int depth) {
    auto* sprite = object.AddComponent<UISprite>();
    sprite->spriteName = spriteName;
    sprite->width = width;
    sprite->height = height;
    sprite->depth = depth;
    return sprite;
}

BoxCollider* AddBox(GameObject& object, Vector3 size, bool isTrigger) {
    auto* box = object.AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = isTrigger;
    return box;
}

// The controller gets a plain pointer to the handler, so the handler must already exist and live
// as long as the subscription. Both callers put the two on the same root. Each call makes its own
// list with one message type.
void Subscribe(GameObject& object, MessageHandler& handler, GameMessageType type) {
    auto* controller = object.AddComponent<MessageSubscriberController>();
    controller->MessageTypes = std::make_shared<std::vector<GameMessageType>>(std::vector{type});
    controller->Handler = &handler;
}

void BuildCoin(GameObject& root) {
    root.setTag("Coin");
    UISprite* sprite =
        AddSprite(root, "Coin", CourseLayout::kCoinSize, CourseLayout::kCoinSize, CourseLayout::kCoinDepth);
    // The coin's box is a trigger, where the obstacle's is solid. The handler below gets both the
    // sprite and this box, which is why they are added first.
    BoxCollider* box = AddBox(root, CourseLayout::kCoinColliderSize, true);
    auto* handler = root.AddComponent<CoinCollectHandler>();
    handler->spr_Coins = sprite;
    handler->_BoxCollider = box;
    Subscribe(root, *handler, GameMessageType::COIN_RESET);
    // A full turn about the vertical axis, over and over, on game time (a paused course
    // stands still). The course sets the delay so a group's coins spin one after another.
    auto* spin = root.AddComponent<TweenRotation>();
    spin->from = {0, 0, 0};
    // 360 degrees looks the same as 0, so the jump back at each loop does not show; at 1.2 seconds
    // a turn the coin spins at 300 degrees a second.
    spin->to = {0, 360, 0};
    spin->duration = CourseLayout::kCoinSpinSeconds;
    spin->style = UITweener::Style::Loop;
    // Must be switched off here, as tweens run on real time by default.
    spin->ignoreTimeScale = false;
}

// An obstacle row: the root stays active and brings the tagged obstacle back on
// OBSTACLE_SHOW; a crash or the clearing zone deactivates only the obstacle.
void BuildObstacle(GameObject& root, const std::string& spriteName) {
    GameObject* obstacle = GameObject::Create("Obstacle", &root);
    obstacle->setTag("Obstacle");
    AddSprite(*obstacle, spriteName.c_str(), CourseLayout::kObstacleWidth, CourseLayout::kObstacleHeight,
              CourseLayout::kObstacleDepth);
    AddBox(*obstacle, CourseLayout::kObstacleColliderSize, false);
    auto* handler = root.AddComponent<ObstacleHandler>();
    // The handler needs this pointer because the sprite, box and tag are all on the child, not on
    // its own object.
    handler->m_Obstacle = obstacle;
    Subscribe(root, *handler, GameMessageType::OBSTACLE_SHOW);
}

void BuildCloud(GameObject& root, const char* spriteName, int width, int height) {
    AddSprite(root, spriteName, width, height, CourseLayout::kCloudDepth)->alpha = CourseLayout::kCloudAlpha;
}

// Stars thrown out of the crash, falling and fading; drawn in front of every widget.
void BuildWallCrashEffect(GameObject& root) {
    auto* stars = root.AddComponent<ParticleSystem>();
    stars->spriteName = "Star";
    stars->burstCount = 14;
    stars->lifetime = 0.8f;
    stars->speed = 360;
    stars->gravity = 520;
    // With a star size of 24, particles shrink from 36 to 9.6 units over their lifetime.
    stars->startSize = CourseLayout::kStarSize * 1.5f;
    stars->endSize = CourseLayout::kStarSize * 0.4f;
    stars->startColor = {1, 1, 1, 1};
    // The same white as at the start with alpha 0, so the stars fade without changing their tint.
    stars->endColor = {1, 1, 1, 0};
    root.AddComponent<ParticleSortLayerScript>();
}

void BuildFlyingCoin(GameObject& root) {
    AddSprite(root, "Coin", CourseLayout::kCoinSize, CourseLayout::kCoinSize, CourseLayout::kFlyingCoinDepth);
}
}  // namespace

const Template& CourseTemplates::Coin() {
    static const Template coin("Coin", BuildCoin);
    return coin;
}

const Template& CourseTemplates::Obstacle(int look) {
    // All looks are made together on the first call, even if that call then throws for its number.
    // Each name also serves as the sprite name: index 0 makes "Obstacle_1".
    static const auto looks = [] {
        std::array<std::unique_ptr<Template>, kObstacleLooks> made;
        for (int i = 0; i < kObstacleLooks; ++i) {
            const std::string name = "Obstacle_" + std::to_string(i + 1);
            // The name is captured by value because the builder outlives this loop pass.
            made[i] =
                std::make_unique<Template>(name, [name](GameObject& root) { BuildObstacle(root, name); });
        }
        return made;
    }();
    if (look < 1 || look > kObstacleLooks)
        throw std::out_of_range("no obstacle look " + std::to_string(look) + " (1 to " +
                                std::to_string(kObstacleLooks) + ")");
    // Looks count from 1 and the array from 0, so look 4 is entry 3.
    return *looks[look - 1];
}

std::vector<const Template*> CourseTemplates::Obstacles() {
    std::vector<const Template*> all;
    // The pointers refer to the shared templates; the caller owns only the list.
    for (int look = 1; look <= kObstacleLooks; ++look) all.push_back(&Obstacle(look));
    return all;
}

const Template& CourseTemplates::Cloud1() {
    static const Template cloud("Clouds1", [](GameObject& root) {
        BuildCloud(root, "Cloud_1", CourseLayout::kCloud1Width, CourseLayout::kCloud1Height);
    });
    return cloud;
}

const Template& CourseTemplates::Cloud2() {
    static const Template cloud("Clouds2", [](GameObject& root) {
        BuildCloud(root, "Cloud_2", CourseLayout::kCloud2Width, CourseLayout::kCloud2Height);
    });
    return cloud;
}

const Template& CourseTemplates::WallCrashEffect() {
    static const Template effect("fx_wall_crashing", BuildWallCrashEffect);
    return effect;
}

const Template& CourseTemplates::FlyingCoin() {
    static const Template coin("FlyingCoin", BuildFlyingCoin);
    return coin;
}

void CourseTemplates::Register() {
    // Taking the address here also makes the template, and the static behind it keeps the
    // registered pointer valid.
    Resources::RegisterTemplate(kWallCrashEffectPath, &WallCrashEffect());
}
