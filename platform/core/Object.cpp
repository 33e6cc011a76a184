/*
 * Passes destruction requests to the running engine and ignores null.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"

void Object::Destroy(Object* object, float delay) {
    if (object) Engine::current().destroySoon(object, delay);
}
