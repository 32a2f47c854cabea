// The process-wide live Ricoh waveform configuration of the waveform editor, its defaults and its
// checksum.
#pragma once

#include "formats/GhWaveCfg.h"

// The live configuration: edited in place, replaced whole by a load, written by a save.
ZIRA_EXPORT tag_GHWAVECFG &LiveWaveConfig();

// Sets the live configuration to the defaults.
ZIRA_EXPORT void InitWaveConfigDefaults();

// Fills a record with the defaults (what InitWaveConfigDefaults puts into the live configuration).
ZIRA_EXPORT void FillWaveConfigDefaults(tag_GHWAVECFG &cfg);

// Checksum of a record: byte sum of the 51708 bytes before the checksum field plus the current
// addend. The twin with the older addend serves only the loader.
ZIRA_EXPORT INT32 WaveConfigChecksum(const tag_GHWAVECFG &cfg);
ZIRA_EXPORT INT32 WaveConfigChecksumOld(const tag_GHWAVECFG &cfg);
