/*
 * Loads the encrypted waveform file through the wave helper, returning 0 untried when the current
 * head type has no Epson waveform.
 */
#include "engine/control/KeObj.h"

#include "engine/control/KtxGlobals.h"
#include "records/heads/HeadTypes.h"

int CKeObj::LoadPhWaveForm(const char *path, char *name) {
    const INT32 headType = ktx::PrintParam().headType;
    if (heads::Of(headType).epsonWave == heads::EpsonWave::kNone) return 0;
    m_waveHelper.SetHeadType(headType);
    return m_waveHelper.LoadEncryptedWaveFile(path, name);
}
