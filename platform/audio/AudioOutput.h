#pragma once

class AudioBackend;

// The process's audio output: the backend the sources play through (none: silence) and
// the mute switch, which holds across a change of backend. Main thread only.
class AudioOutput {
public:
    static AudioBackend* backend();
    // The caller keeps the backend alive while it is installed; nullptr removes it.
    static void install(AudioBackend* backend);

    static void setMuted(bool muted);
    static bool muted();
};
