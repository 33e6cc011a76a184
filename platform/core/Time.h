#pragma once

// The running engine's time. Game time (time, deltaTime) runs at timeScale; the real-time
// clock (realtimeSinceStartup, unscaled values) does not.
class Time {
public:
    static float timeScale();
    static void setTimeScale(float scale);
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static long frameCount();
};
