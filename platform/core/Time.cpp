/*
 * Reads the current engine's clock, looking the engine up again on every call, so nothing is
 * cached here. Clock values are converted to float on return, and a new time scale goes through
 * the engine's own setter.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

float Time::timeScale() {
    return Engine::current().time().timeScale;
}
void Time::setTimeScale(float scale) {
    Engine::current().setTimeScale(scale);
}
float Time::time() {
    return static_cast<float>(Engine::current().time().time);
}
float Time::deltaTime() {
    return static_cast<float>(Engine::current().time().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().time().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Engine::current().time().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::current().realtimeSinceStartup());
}
long Time::frameCount() {
    return Engine::current().time().frameCount;
}
