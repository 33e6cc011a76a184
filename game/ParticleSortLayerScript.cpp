/*
 * Sets the sorting of particle renderers once, at start: the object's own system gets order 10,
 * then those found by the child search get iSortingOrder, which wins if both find the same system.
 */
#include "game/ParticleSortLayerScript.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ParticleSystem.h"

void ParticleSortLayerScript::Start() {
    if (auto* own = GetComponent<ParticleSystem>()) {
        own->renderer().sortingLayerName = ParticleSystem::kForegroundLayer;
        own->renderer().sortingOrder = 10;
    }
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        system->renderer().sortingLayerName = ParticleSystem::kForegroundLayer;
        system->renderer().sortingOrder = iSortingOrder;
    }
}
