#include "engine/control/KeObj.h"

#include "engine/control/KtxGlobals.h"

int CKeObj::LoadPhWaveForm(const char *path, char *name) {
    const INT32 headType = ktx::PrintParam().headType;
    if (headType < 26 || headType > 29) return 0;
    m_waveHelper.SetHeadType(headType);
    return m_waveHelper.LoadEncryptedWaveFile(path, name);
}
