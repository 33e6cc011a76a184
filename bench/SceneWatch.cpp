/*
 * Compares the engine's scene load count with the one taken at construction; a count, unlike a
 * name, also shows a reload.
 */
#include "bench/SceneWatch.h"

#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"

SceneWatch::SceneWatch(const Engine& engine) : engine_(engine), loads_(engine.sceneLoadCount()) {}

void SceneWatch::Check() const {
    if (engine_.sceneLoadCount() != loads_)
        throw std::runtime_error("frame " + std::to_string(engine_.framesRun()) +
                                 ": the scene changed to \"" + engine_.activeSceneName() + "\"");
}
