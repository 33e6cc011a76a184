/*
 * Appends one entry per engine callback to a log that the test owns. Several recorders may share a
 * log, whose order then shows how their hooks interleave; the label tells them apart.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// A component that writes down every hook the engine calls on it, as "label:Hook".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& log, std::string label = "r")
        : log_(log), label_(std::move(label)) {}
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    // The other object's name goes into the entry: with the label "r" and an object "Wall" it
    // reads "r:Trigger:Wall".
    void OnTriggerEnter(GameObject& other) override { note("Trigger:" + other.name()); }
    void OnCollisionEnter(GameObject& other) override { note("Collision:" + other.name()); }
    void OnApplicationPause(bool paused) override { note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { note("Quit"); }

private:
    void note(const std::string& what) { log_.push_back(label_ + ":" + what); }
    // Held by reference, so the log must outlive the component, OnDestroy included.
    std::vector<std::string>& log_;
    std::string label_;
};
