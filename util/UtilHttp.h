#pragma once
#include <functional>
#include <string>

#include "platform/net/HttpRequest.h"
#include "platform/schedule/Routine.h"

// HTTP commands and pings as routines (part of Util, see util/UtilCore.h).
namespace Util {

// Each returns a routine for the engine's runner (Component::StartRoutine); nothing is
// sent, logged or numbered before it is started, and a routine runs once. The finished
// request reaches the callback on the main thread and is disposed of as soon as the
// callback returns: read (or copy) its body, error text and headers inside the callback.
// The callback may be empty: the request is still made. A routine that is stopped while
// it waits (StopRoutine, or the end of its component) cancels its request and calls
// nothing. HTTP failures are not inspected: the callback reads the request's error().
// The request limits are HttpRequest's defaults (connect 10 s, 1 byte/s over 20 s, 60 s,
// 16 MiB of body).
using HttpCallback = std::function<void(const HttpRequest*)>;

// POSTs the UTF-8 bytes of data with "Content-Type: application/json".
Routine ExecutePostCommand(std::string url, std::string data, HttpCallback callback);
// The same, with "Authorization: Basic " and the Base64 of the ASCII bytes of
// username + ":" + password (each character beyond ASCII becomes "?"). The password
// goes into no log line.
Routine ExecutePostCommandWithBasicAuth(std::string url, std::string username, std::string password,
                                        std::string data, HttpCallback callback);
// GETs url; while IsInternetReachable() is false it sends nothing and calls the callback
// with no request (nullptr) at once.
Routine ExecuteGetCommand(std::string url, HttpCallback callback);
// Pings address (numeric IPv4) and reports the routine's own count of waits of 0.1 s of
// game time: 0 when the reply is there at the first check, else the first multiple of 0.1
// at which the reply is seen or that reaches timeOut. A caller tells a timeout from a
// reply only by comparing the value with timeOut. While the time scale is 0 the waits
// stand still. When the ping cannot be sent (see Ping) the platform log says why and the
// time limit ends the routine.
Routine ExecutePingCommand(std::string address, float timeOut, std::function<void(float)> callback);

}  // namespace Util
