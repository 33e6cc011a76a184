/*
 * Filters trigger contacts by tag, plays the crash effect at the touched obstacle or coin, then
 * hides it.
 */
#include "game/GodModeScript.h"

#include "game/CrashEffect.h"
#include "platform/core/GameObject.h"
#include "util/UtilCore.h"

void GodModeScript::OnTriggerEnter(GameObject& other) {
    Util::Log(" other : ", other.name());
    if (!other.CompareTag("Obstacle") && !other.CompareTag("Coin")) return;
    ParticalEffect(other);
    other.SetActive(false);
}

void GodModeScript::ParticalEffect(GameObject& target) {
    CrashEffect::PlayAt(target);
}
