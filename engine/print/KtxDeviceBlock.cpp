// The print manager's device parameter block, the board's usage counters and the output figures
// the application reads for its records.
#include "engine/print/KTX.h"

#include "engine/control/detail/Machine.h"
#include "engine/print/EpromData.h"

int CKTX::LoadParamFromDevice(tag_EPROM_DATA *block) { return ktx::LoadEpromBlock(block); }

int CKTX::SaveParamToDevice(tag_EPROM_DATA *block) { return ktx::SaveEpromBlock(block); }

int CKTX::EarseDeviceStoreCfg() { return ktx::EraseEpromBlock(); }

int CKTX::UpdateUsageInfo() { return ktx::UpdateDeviceUsage(ktx::detail::Info()); }

float CKTX::GetCurOutputArea(float *length) {
    if (length) *length = m_move.m_printedLength;
    return ktx::OutputAreaRate(m_move.m_printedAreaNoLead, m_printTime, m_pausedTime);
}

float CKTX::GetCompletePrintArea(float *length) {
    if (length) *length = m_move.m_printedLength;
    return m_move.m_printedArea;
}
