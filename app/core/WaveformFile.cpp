// The head waveform file of the application: which file by the head type, and the Ricoh waveform
// file read into the printer parameters.
#include "app/core/ZIRAApp.h"

#include "formats/EnvelopeFile.h"
#include "formats/WaveFileKeys.h"
#include "records/heads/HeadTypes.h"

#include <bit>
#include <cstring>
#include <vector>

// A head type that names an epwFile uses that program file and the name "UNLOAD". Any other uses
// the shared rhdat file, with its name taken from the Option/WaveForm profile entry.
void CZIRAApp::ChooseWaveformFile() {
    if (const char *epw = heads::Of(m_param.headType).epwFile) {
        m_waveFilePath = ProgramFile(epw).c_str();
        m_waveName = "UNLOAD";
    } else {
        m_waveFilePath = ProgramFile("ricoh_phcfg.rhdat").c_str();
        m_waveName = GetProfileString("Option", "WaveForm", "ricoh_phcfg");
    }
}

BOOL CZIRAApp::LoadWaveformFile(LPCTSTR path) {
    tag_ENCFILEHEAD head{};
    std::vector<BYTE> body;
    // Accepts either of the two markers. Any result but Ok returns before m_param is touched.
    if (editcommon::ReadEnvelopeFile(path, wavefile::kRhdatBodySize,
                                     {wavefile::kMarkerRhdat, wavefile::kMarkerRhdatCompact}, head,
                                     body) != editcommon::EnvelopeRead::Ok)
        return FALSE;
    tag_GHWAVECFG wave;
    // Ties the body size that is read to the structure, so the memcpy copies exactly the body.
    static_assert(sizeof wave == wavefile::kRhdatBodySize);
    std::memcpy(&wave, body.data(), sizeof wave);
    // For format 4097, every ink temperature is replaced with one fixed bit pattern.
    if (wave.format == 4097)
        for (FLOAT &t : wave.inkTemperature)
            t = std::bit_cast<FLOAT>(UINT32{0x07150E07});
    // The compact-tables bit follows the file's marker, whatever the stored format word says.
    if (head.marker == wavefile::kMarkerRhdatCompact)
        wave.format |= wavefile::kFormatCompactTables;
    else
        wave.format &= ~wavefile::kFormatCompactTables;
    // Assigned only after every step has passed, so a failed load keeps the waveform already in
    // use.
    m_param.ricohWave = wave;
    m_waveformLoaded = 1;
    return TRUE;
}

BOOL CZIRAApp::ReloadHeadWaveform(LPCTSTR path) {
    // A null path reloads the file that ChooseWaveformFile picked.
    const CString file = path ? CString(path) : m_waveFilePath;
    const heads::HeadTypeDesc &type = heads::Of(m_param.headType);
    if (type.waveform == heads::WaveformKind::kRicoh) {
        if (!LoadWaveformFile(file)) return FALSE;
        const CHAR *name = m_param.ricohWave.name;
        // The name field need not be null-terminated, so strnlen bounds it to the field's size.
        m_waveName = CString(name, static_cast<int>(strnlen(name, sizeof m_param.ricohWave.name)));
        return TRUE;
    }
    if (type.epsonWave != heads::EpsonWave::kNone) {
        CHAR name[64] = {};
        // A negative result is a failure. The zeroed 64-byte buffer keeps strnlen within bounds.
        if (m_ktx.LoadPhWaveForm(file, name) < 0) return FALSE;
        m_waveName = CString(name, static_cast<int>(strnlen(name, sizeof name)));
        return TRUE;
    }
    // A head type with neither kind of waveform succeeds without loading anything.
    return TRUE;
}
