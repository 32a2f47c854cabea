// Where the alarm thread's tones go: the computer's sound output through SDL2 audio, silent when
// there is no audio device. Tests put a recording sink in its place.
#pragma once

#include "platform/WinTypes.h"

namespace zira {

class ZIRA_EXPORT ToneSink {
public:
    virtual ~ToneSink();
    // Starts a tone of the frequency for at most the time; returns at once.
    virtual void Start(int hertz, int milliseconds) = 0;
    // Ends a tone early.
    virtual void Stop() = 0;
};

// The sound output (opened on first use; silent without an audio device).
ZIRA_EXPORT ToneSink &Speaker();

// A short tone (the system's message beep).
ZIRA_EXPORT void MessageBeepTone(ToneSink &sink);

} // namespace zira
