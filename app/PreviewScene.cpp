/*
 * Builds a small scene wholly in code and runs it. Build makes the widgets under one root and puts
 * the controller on that root; the arrow buttons and the arrow keys both end in Move, which slides
 * the drone by a tween, and a tap on the coin ends in CoinOnTap.
 */
#include "app/PreviewScene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Template.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/UIClickListener.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAnimation.h"
#include "platform/ui/UITexture.h"

namespace {
// One press moves the drone by kStep, and kReach bounds it on both sides of the centre: three
// presses to the right aim at 120, 240 and then 270, not 360.
constexpr float kStep = 120;
constexpr float kReach = 270;

// Sparks in the coin's colours, above the widgets.
const Template kBurst("fx_stars", [](GameObject& root) {
    auto* particles = root.AddComponent<ParticleSystem>();
    particles->startColor = {1, 0.85f, 0.3f, 1};
    // The end colour has an alpha of 0, so the sparks fade out.
    particles->endColor = {1, 0.6f, 0.2f, 0};
    particles->burstCount = 24;
    particles->gravity = 300;
    particles->renderer().sortingLayerName = ParticleSystem::kForegroundLayer;
});

UISprite* addSprite(GameObject& parent, const char* name, const char* sprite, Vector3 position) {
    GameObject* object = GameObject::Create(name, &parent);
    object->transform().setLocalPosition(position);
    auto* widget = object->AddComponent<UISprite>();
    widget->spriteName = sprite;
    // Comes after spriteName, since the size is taken from the sprite.
    widget->MakePixelPerfect();
    return widget;
}

UILabel* addLabel(GameObject& parent, const char* text, int size, float y) {
    GameObject* object = GameObject::Create(text, &parent);
    object->transform().setLocalPosition({0, y, 0});
    auto* label = object->AddComponent<UILabel>();
    label->text = text;
    label->fontSize = size;
    label->width = 680;
    // One and a half times the font size, in whole numbers: 72 gives 108 and 28 gives 42.
    label->height = size * 3 / 2;
    label->depth = 1;
    return label;
}
}  // namespace

void PreviewScene::Build() {
    GameObject* root = GameObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UIPanel>();
    // The click handlers below capture this plain pointer; it holds because the component sits on
    // the root, the parent of the widgets that call them.
    auto* scene = root->AddComponent<PreviewScene>();

    auto* sky = GameObject::Create("Sky", root)->AddComponent<UITexture>();
    sky->spriteName = "Bg_Tile";
    sky->width = UIViewport::kLayoutWidth;
    sky->height = UIViewport::kLayoutHeight;
    // Behind the other widgets.
    sky->depth = -1;
    addSprite(*root, "Cloud", "Cloud_1", {-160, 330, 0});
    addLabel(*root, "drone-climb", 72, 470);
    addLabel(*root, "Tap the arrows or press the arrow keys", 28, 390);

    UISprite* drone = addSprite(*root, "Hero", "Drone_1", {0, -60, 0});
    drone->gameObject().transform().setLocalScale({1.6f, 1.6f, 1});
    auto* flying = drone->gameObject().AddComponent<UISpriteAnimation>();
    flying->setNamePrefix("Drone_");
    flying->framesPerSecond = 12;
    // Move dereferences m_Drone without a check, so it must be set before the first input arrives.
    scene->m_Drone = &drone->gameObject();

    UISprite* coin = addSprite(*root, "Coin", "Coin", {0, 170, 0});
    auto* spin = TweenRotation::Begin(coin->gameObject(), 0.6f, Quaternion{0, 360, 0, 0});
    spin->style = UITweener::Style::PingPong;
    UIClickListener::Get(coin->gameObject()).onClick.push_back([scene](GameObject* go) {
        scene->CoinOnTap(go);
    });

    UISprite* left = addSprite(*root, "Left", "Button_Left", {-200, -470, 0});
    UISprite* right = addSprite(*root, "Right", "Button_Right", {200, -470, 0});
    UIClickListener::Get(left->gameObject()).onClick.push_back([scene](GameObject*) { scene->Move(-kStep); });
    UIClickListener::Get(right->gameObject()).onClick.push_back([scene](GameObject*) { scene->Move(kStep); });
}

void PreviewScene::Update() {
    // Answers only in the frame the key goes down, so holding it does not repeat the step.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Move(-kStep);
    if (Input::GetKeyDown(KeyCode::RightArrow)) Move(kStep);
}

void PreviewScene::Move(float dx) {
    GameObject& drone = *m_Drone;
    Vector3 target = drone.transform().localPosition();
    // While a slide is running, the next step counts from its goal, not from where the drone is
    // now. Two quick presses from 0 aim at 240, even if the second comes when the drone has only
    // reached 50.
    if (auto* running = drone.GetComponent<TweenPosition>(); running && running->enabled())
        target = running->to;
    target.x = std::clamp(target.x + dx, -kReach, kReach);
    TweenPosition::Begin(drone, 0.25f, target)->method = UITweener::Method::EaseOut;
}

void PreviewScene::CoinOnTap(GameObject* coin) {
    // The burst becomes the coin's sibling, so it does not turn with the coin, and the coin's
    // local position can be used for it as it is.
    GameObject* burst = kBurst.Instantiate(coin->parent());
    burst->transform().setLocalPosition(coin->transform().localPosition());
    // Removes each burst after a second, so that repeated taps do not pile up objects.
    Object::Destroy(burst, 1.f);
}
