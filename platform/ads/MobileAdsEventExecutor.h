#pragma once
#include <functional>

// Runs an action on the main thread at the next frame. Safe to call from any thread.
class MobileAdsEventExecutor {
public:
    static void ExecuteInUpdate(std::function<void()> action);
};
