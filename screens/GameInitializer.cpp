#include "screens/GameInitializer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace {
// A copy of `prototype` named `name` at the origin, unless an object of that name exists.
void createOnce(const char* name, const Template* prototype) {
    if (GameObject::Find(name) || !prototype) return;
    prototype->Instantiate(Vector3::zero(), Quaternion::identity())->setName(name);
}
}  // namespace

void GameInitializer::Awake() {
    CreatePersistentObjects();
}

void GameInitializer::Start() {
    CreatePersistentObjects();
}

void GameInitializer::CreatePersistentObjects() {
    createOnce("GameManager", m_GameManager);
    createOnce("AdsAndroidManager", m_AdsAndroidManager);
}
