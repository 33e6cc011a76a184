/*
 * Holds the installed backend and the mute flag. The flag is kept here rather than in the backend,
 * so install can hand it to whichever backend comes next.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioBackend.h"

namespace {
AudioBackend* g_backend = nullptr;
bool g_muted = false;
}  // namespace

AudioBackend* AudioOutput::backend() {
    return g_backend;
}

void AudioOutput::install(AudioBackend* backend) {
    g_backend = backend;
    if (g_backend) g_backend->SetMuted(g_muted);
}

void AudioOutput::setMuted(bool muted) {
    g_muted = muted;
    if (g_backend) g_backend->SetMuted(muted);
}

bool AudioOutput::muted() {
    return g_muted;
}
