#pragma once

class Engine;

// The scene a benchmark measures, as it was loaded: Check throws std::runtime_error, naming
// the frame and the scene then active, once a frame has loaded a scene (another one, or the
// same one afresh), whose objects the benchmark must no longer read.
class SceneWatch {
public:
    explicit SceneWatch(const Engine& engine);
    void Check() const;

private:
    const Engine& engine_;
    long loads_;
};
