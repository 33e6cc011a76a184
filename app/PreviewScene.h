#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;

// What the program shows until the game's scenes are registered: the drone hovering over
// the sky, moved by the arrow buttons and keys, and a spinning coin that bursts when
// tapped. The component is the scene's controller.
class PreviewScene : public Component {
public:
    static constexpr const char* kName = "Preview";
    // Registered with the running engine under kName.
    static void Build();

    Ref<GameObject> m_Drone;

    void Update() override;
    void Move(float dx);
    void CoinOnTap(GameObject* coin);
};
