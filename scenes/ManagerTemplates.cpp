/*
 * Keeps three file-scope templates, each a name with a function that fits out the root object
 * passed to it. The music template and the scene's effect player are wired alike: an audio source
 * on the same object, a clip list from GameClips, and the game manager found by name at that
 * moment. A manager made later is not filled in here.
 */
#include "scenes/ManagerTemplates.h"

#include <string>

#include "ads/AdController.h"
#include "audio/GameClips.h"
#include "audio/Loop_BG_Sound_Manager.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "screens/GameManager.h"

namespace {
// The persistent game manager, when one exists yet (it does not while the first scene is
// still being built).
Ref<Component> existingGameManager() {
    GameObject* object = GameObject::Find("GameManager");
    // Gives null both when the object is missing and when GetComponent finds nothing on it, so the
    // callers store the result unchecked.
    return object ? object->GetComponent<::GameManager>() : nullptr;
}

const Template kGameManager("GameManager", [](GameObject& root) { root.AddComponent<::GameManager>(); });

const Template kAdsAndroidManager("AdsAndroidManager",
                                  [](GameObject& root) { root.AddComponent<AdController>(); });

const Template kLoopBGSoundManager("LoopBGSoundManager", [](GameObject& root) {
    auto* music = root.AddComponent<Loop_BG_Sound_Manager>();
    music->sourceList = {root.AddComponent<AudioSource>()};
    music->clipList = GameClips::Music();
    music->isLoopSpundPlay = true;
    music->BG_SOURCE = 0;
    music->gameManager = existingGameManager();
});
}  // namespace

const Template& ManagerTemplates::GameManager() {
    return kGameManager;
}

const Template& ManagerTemplates::AdsAndroidManager() {
    return kAdsAndroidManager;
}

const Template& ManagerTemplates::LoopBGSoundManager() {
    return kLoopBGSoundManager;
}

void ManagerTemplates::Register() {
    // The resources get the addresses of these file-scope objects, which last until the program
    // ends. The key joins prefix and name, as in "Managers/GameManager".
    for (const Template* t : {&kGameManager, &kAdsAndroidManager, &kLoopBGSoundManager})
        Resources::RegisterTemplate("Managers/" + t->name(), t);
}

SoundManager* ManagerTemplates::CreateSoundManager(GameObject& parent) {
    GameObject* object = GameObject::Create("SoundManager", &parent);
    auto* sounds = object->AddComponent<SoundManager>();
    sounds->sourceList = {object->AddComponent<AudioSource>()};
    sounds->clipList = GameClips::Effects();
    sounds->ACTION_SOURCE = 0;
    sounds->gameManager = existingGameManager();
    return sounds;
}
