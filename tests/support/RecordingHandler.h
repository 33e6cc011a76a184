#pragma once
#include <functional>
#include <string>
#include <vector>

#include "messaging/MessageHandler.h"

// Writes "label:type:IntValue" for every message it receives, then runs `onMessage`, if
// set, on its own copy of the message.
class RecordingHandler : public MessageHandler {
public:
    RecordingHandler(std::vector<std::string>& log, std::string label)
        : log_(log), label_(std::move(label)) {}

    std::function<void(GameMessage&)> onMessage;

    void HandleMessage(GameMessage message) override {
        log_.push_back(label_ + ":" + std::to_string(static_cast<int>(message.Type)) + ":" +
                       std::to_string(message.IntValue));
        if (onMessage) onMessage(message);
    }

private:
    std::vector<std::string>& log_;
    std::string label_;
};
