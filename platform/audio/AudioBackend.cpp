/*
 * Takes a dying backend out of AudioOutput, so no source calls into it afterwards.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/AudioOutput.h"

AudioBackend::~AudioBackend() {
    if (AudioOutput::backend() == this) AudioOutput::install(nullptr);
}
