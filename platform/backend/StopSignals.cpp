#include "platform/backend/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t g_received = 0;

extern "C" void recordSignal(int signal) {
    g_received = signal;
}
}  // namespace

void StopSignals::Install() {
    struct sigaction action = {};
    action.sa_handler = recordSignal;
    // The second signal finds the default action again; interrupted calls go on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int StopSignals::receivedSignal() {
    return g_received;
}
