/*
 * Copies the effect template beside a struck object and schedules the copy's destruction, so
 * callers need not keep the result.
 */
#include "game/CrashEffect.h"

#include <stdexcept>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"

GameObject* CrashEffect::PlayAt(GameObject& target) {
    const Template* effect = Resources::LoadTemplate(kTemplatePath);
    if (!effect) throw std::runtime_error(std::string("no effect template at \"") + kTemplatePath + "\"");
    // The parent is the target's own, so the stars stay visible when the caller deactivates the
    // target.
    GameObject* stars = effect->Instantiate(target.parent());
    stars->setName(kName);
    stars->transform().setLocalPosition(target.transform().localPosition());
    stars->transform().setLocalScale(Vector3::one());
    Object::Destroy(stars, kLifetime);
    return stars;
}
