// The ".rhdat" file of the waveform editor: the live configuration saved behind a tag_ENCFILEHEAD
// and enciphered through the cipher module, and loaded back (enciphered or plain).
#pragma once

#include "formats/GhWaveCfg.h"

#include <functional>

// Asks the operator for the password of a file. Returns true when the typed number was accepted
// (the expected password or the editor's master number), false when the prompt was cancelled.
typedef std::function<bool(INT32 expectedPassword)> RhdatPasswordPrompt;

// The prompt LoadRhdatFile uses; the editor installs its password dialog. Without one, every
// prompt counts as cancelled.
ZIRA_EXPORT void SetRhdatPasswordPrompt(RhdatPasswordPrompt prompt);

// Saves the live configuration with this edit password: 1 written, 0 not written (the operator has
// been told why; also when the configuration holds a number no head can take, GhWaveValuesUsable).
// Stores the password and the checksum into the live configuration first.
ZIRA_EXPORT int SaveRhdatFile(INT32 password, LPCTSTR path);

// Loads a file into the live configuration: 1 loaded, 0 not loaded (the live configuration is
// then unchanged; "Incorrect Format" also for a body with a number no head can take).
ZIRA_EXPORT int LoadRhdatFile(LPCTSTR path);
