/*
 * Registers the managers' and the course's templates, then gives the engine each scene's name with
 * a pointer to its build function.
 */
#include "scenes/Scenes.h"

#include "platform/core/Engine.h"
#include "scenes/CourseTemplates.h"
#include "scenes/InGameScene.h"
#include "scenes/ManagerTemplates.h"
#include "scenes/SplashScene.h"

void Scenes::RegisterAll(Engine& engine) {
    ManagerTemplates::Register();
    CourseTemplates::Register();
    engine.RegisterScene(SplashScene::kName, &SplashScene::Build);
    engine.RegisterScene(InGameScene::kName, &InGameScene::Build);
}
