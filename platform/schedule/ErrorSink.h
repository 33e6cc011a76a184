#pragma once
#include <exception>
#include <functional>
#include <string>

// Where the frame loop hands an error thrown by game code it called: what was running
// (for the log line) and the error itself. The loop goes on with the next callback.
using ErrorSink = std::function<void(const std::string& where, std::exception_ptr error)>;
