// The configuration files the application reads at start and writes at exit.
#include "app/core/ZIRAApp.h"

#include "app/core/AppLog.h"
#include "app/core/ConfigChecksums.h"
#include "app/core/FileBytes.h"
#include "app/core/HeadConfigApply.h"
#include "app/core/HeadConfigRead.h"
#include "app/core/InkJetVolFile.h"
#include "app/core/KmWaveTable.h"
#include "app/core/RecordFigures.h"
#include "app/core/SysParamFile.h"
#include "app/res/TextIds.h"
#include "records/PrintParamInit.h"
#include "imgsrc/ImgDataSrc.h"
#include "app/core/LibraryFolder.h"
#include "platform/Path.h"
#include "records/heads/HeadTypes.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A field of the record by its offset, for the bytes the record keeps for the application.
template <class T> void PutAt(tag_PRINT_PARAM &p, size_t at, T value) {
    std::memcpy(reinterpret_cast<BYTE *>(&p) + at, &value, sizeof value);
}

// A number times a factor, truncated; a product that is no number or beyond 32 bits gives 0.
INT32 Times(INT32 number, FLOAT factor) {
    const double v = static_cast<double>(number) * factor;
    return v > -2147483648.0 && v < 2147483648.0 ? static_cast<INT32>(v) : 0;
}

} // namespace

int CZIRAApp::LoadConfigFiles() {
    int warnings = 0;
    // The parameters and the head configuration.
    const BOOL loaded = LoadSysParam(&m_param);
    if (!loaded) warnings |= zira::kWarnSysParam;
    if (!ApplyHeadConfig(loaded ? FALSE : TRUE)) warnings |= zira::kWarnHeadConfig;
    // The derived offsets, the file filter, the error texts and the ink configuration.
    UpdateDerivedOffsets(0, 1);
    if (!BuildFileFilter()) warnings |= zira::kWarnFileFilter;
    if (!m_errorTexts.Load(ProgramFile("INFODES.edl").c_str())) warnings |= zira::kWarnErrorTexts;
    if (!LoadInkConfigAtStart()) warnings |= zira::kWarnInkConfig;
    // The libraries of the "Medium" folder.
    const CString medium = (ProgramFile("Medium") + "\\").c_str();
    ModeInkNames inks;
    for (int i = 0; i < zira::kInkNames && i < static_cast<int>(inks.size()); ++i)
        if (m_inkNames[size_t(i)].present)
            inks[size_t(i)] =
                std::string(m_inkNames[size_t(i)].name,
                            strnlen(m_inkNames[size_t(i)].name, sizeof m_inkNames[size_t(i)].name));
    m_mediumMan.LoadAll(medium);
    m_layoutMan.LoadAll(medium);
    m_prtModeMan.SetInkNames(inks);
    m_prtModeMan.LoadAll(medium);
    // The RIP's print mode.
    const CString rip = GetProfileString("PRINTER", "RIPPM", "DEFAULT");
    tag_PRTMODE_PARAM *mode = m_prtModeMan.FindByName(rip);
    m_ripPrintMode = mode ? mode : &m_defMode;
    return warnings;
}

BOOL CZIRAApp::LoadSysParam(tag_PRINT_PARAM *record, LPCTSTR path) {
    tag_PRINT_PARAM &p = record ? *record : m_param;
    const std::string file = path ? std::string(path) : DataFile("sysparam.cfg");
    // Only a valid file replaces the record.
    const zira::SysParamRead read = zira::ReadSysParamFiles(file, p, &m_inkJetVolTbl);
    if (!read.refused.empty()) Tell({read.refused, IDS_FILE_REFUSED, {read.refusedFile}});
    // A record of the earlier layout takes the values its fields did not have.
    if (read.earlierLayout) {
        p.options2 |= 0x20000000u;
        if (p.machineKind == ktx::kMachineFlatbed || p.machineKind == ktx::kMachineRoll)
            p.originMode = 2;
    }
    // The ink jet volume table.
    LoadInkJetVolTbl();
    p.inkVolTable = &m_inkJetVolTbl;
    // Values every start resets.
    p.headAngle = 0.0f;
    p.uvWaitAfterPass = 0;
    PutAt(p, ktx::kInkCurveEnableOffset, INT32{0});
    if (p.leftAccelDistance < 0 || INT64{p.leftAccelDistance} > 5 * INT64{p.rightAccelDistance})
        p.leftAccelDistance = p.rightAccelDistance;
    p.headRepeatCount = 1;
    // The OEM settings over the file's values.
    ApplyOemOverrides(p);
    // Loaded: saved at exit; the idle capping time held to 100 s at least.
    m_paramsLoaded = 1;
    if (!(p.idleCapTime >= 100.0f)) p.idleCapTime = 100.0f;
    // The waveform table "kmwave.wdt".
    LoadKmWaveTable();
    return read.valid ? TRUE : FALSE;
}

void CZIRAApp::ApplyOemOverrides(tag_PRINT_PARAM &p) {
    auto n = [this](int index) { return m_oem.GetNumValue(index); };
    p.specialAxis1Speed = static_cast<FLOAT>(n(oem::kClnScpSpd));
    p.specialAxis1Scale = static_cast<FLOAT>(n(oem::kClnScpPlsFactor));
    p.headGroupSpacing = static_cast<FLOAT>(n(oem::kClnScraperWidth)) / 10;
    p.specialAxis4Speed = static_cast<FLOAT>(n(oem::kClnLifterSpd));
    p.specialAxis4Scale = static_cast<FLOAT>(n(oem::kClnLifterPlsFactor));
    p.specialAxis3Speed = n(oem::kUVShadePlateSpd);
    p.specialAxis3Distance = n(oem::kUVShadePlatePluseLength);
    p.purgeInkStackRange = static_cast<FLOAT>(n(oem::kPurgeInkSatckRange)) / 10;
    p.specialAxisSpeed[0] = Times(n(oem::kClnSCAcc), p.specialAxis1Scale);
    // The cap lifter's acceleration takes the cap pulse factor as the file gave it; the OEM's
    // factor replaces that only after.
    p.specialAxisSpeed[1] = Times(n(oem::kCapLifterAcc), p.specialAxis2Scale);
    p.specialAxisSpeed[2] = n(oem::kUVPlateAcc);
    p.specialAxisSpeed[3] = Times(n(oem::kClnLifterAcc), p.specialAxis4Scale);
    p.extInkTimer1 = n(oem::kInkTimer);
    p.extInkTimer2 = n(oem::kInkPumpVT);
    p.specialAxis2Speed = static_cast<FLOAT>(n(oem::kCapMovSpd));
    p.specialAxis2Scale = static_cast<FLOAT>(n(oem::kCapPlsFactor));
    p.axisFlags = (p.axisFlags & ~0xF00000u) | ((UINT32(n(oem::kMIOCFG)) & 0xFu) << 20);
    p.vcomPassState = n(oem::kDrvRefreshMask);
    m_cycleMode = n(oem::kMultiTaskCycle);
}

BOOL CZIRAApp::SaveSysParam(tag_PRINT_PARAM *record, LPCTSTR path) {
    tag_PRINT_PARAM &p = record ? *record : m_param;
    const std::string file = path ? std::string(path) : DataFile("sysparam.cfg");
    if (!m_paramsLoaded) {
        // Nothing is written before the parameters were read: only the checksum is stored.
        std::vector<BYTE> image(zira::kSysParamFileSize);
        ktx::PrintParamFileImage(p, image.data());
        p.fileChecksum = zira::ParamChecksum(image.data(), zira::kSysParamChecksumAt);
        return FALSE;
    }
    const std::string km = heads::Of(p.headType).waveform == heads::WaveformKind::kKmFireWave
                               ? ProgramFile("kmwave.wdt")
                               : std::string();
    if (zira::WriteSysParamFiles(file, p, km)) return TRUE;
    TellWriteFailure("the parameters", file);
    return FALSE;
}

BOOL CZIRAApp::ApplyHeadConfig(BOOL applyDefaults, bool tellRefusal) {
    const std::string file = ProgramFile("PCS.pcm");
    const char *outOfRange = nullptr;
    if (!zira::ReadHeadConfigFile(m_headCfgMan, file.c_str(), &outOfRange)) {
        if (outOfRange && tellRefusal)
            Tell({zira::FigureRefusal(file, outOfRange), IDS_FILE_REFUSED, {file}});
        return FALSE;
    }
    const zira::HeadConfigFlags flags = zira::ApplyHeadConfigTo(
        m_param, *m_headCfgMan.GetHeader(), m_headCfgMan.GetCurHeadOpt(), applyDefaults != FALSE,
        m_oem.GetNumValue(oem::kHotQuick), m_calibPattern);
    m_rollCapable = flags.rollCapable ? 1 : 0;
    m_thicknessCheckBefore = flags.thicknessCheckBefore ? 1 : 0;
    m_ktx.EnableRollMode(m_rollCapable);
    for (CImgDataSrc *source : m_imageSource)
        if (source) source->SetSystemEncDPI(m_param.xDpi);
    return TRUE;
}

BOOL CZIRAApp::LoadInkConfigAtStart() {
    if (!heads::Of(m_param.headType).inkConfigAtStart) return TRUE;
    if (!m_inkCfgMan.ScanFolder((ProgramFile("INKCFG") + "\\").c_str())) return FALSE;
    const CString name = GetProfileString("PRINTER", "InkCfg", "Default.ifg");
    if (name.IsEmpty()) return TRUE;
    return m_inkCfgMan.LoadInkCfg(name, &m_param.inkConfig) ? TRUE : FALSE;
}

BOOL CZIRAApp::LoadKmWaveTable() {
    if (heads::Of(m_param.headType).waveform != heads::WaveformKind::kKmFireWave) return TRUE;
    // The first table file of the folder, in byte order of the names.
    std::vector<std::string> names;
    if (!zira::ListFiles(plat::ResolvePath(ProgramFile("PhCfg").c_str()).c_str(), "*.wdt", names) ||
        names.empty())
        return FALSE;
    const std::string path = ProgramFile("PhCfg\\") + names.front();
    std::vector<BYTE> bytes;
    static_assert(sizeof m_param.kmFireWave == zira::kKmWaveTableSize);
    if (!zira::ReadFileHead(path.c_str(), bytes, zira::kKmWaveTableSize + 4, nullptr) ||
        !zira::ReadKmWaveTable(bytes.data(), bytes.size(), m_param.kmFireWave))
        return FALSE;
    // Two 16-bit settings of the table widened into its own words.
    BYTE *table = m_param.kmFireWave;
    for (const zira::KmWaveWidened &w : zira::kKmWaveWidened) {
        WORD setting;
        std::memcpy(&setting, table + w.from, sizeof setting);
        const UINT32 wide = setting;
        std::memcpy(table + w.to, &wide, sizeof wide);
    }
    m_kmWaveName = CString("N:") + names.front().c_str();
    static_assert(offsetof(tag_PRINT_PARAM, kmFireWave) + zira::kKmWaveGrayLevels ==
                  ktx::kKmGraySettingsOffset);
    std::memcpy(&m_param.grayLevelCount, table + zira::kKmWaveGrayLevels,
                sizeof m_param.grayLevelCount);
    return TRUE;
}

void CZIRAApp::LoadInkNameTable(LPCTSTR path) {
    zira::LoadInkNameTable(path, m_inkNames);
}

BOOL CZIRAApp::LoadInkJetVolTbl(LPCTSTR path) {
    const std::string file = path ? std::string(path) : DataFile("inkjetctl.dat");
    if (!zira::ReadInkJetVolFile(file, m_inkJetVolTbl)) return FALSE;
    m_inkJetVolValid = 1;
    return TRUE;
}

BOOL CZIRAApp::SaveInkJetVolTbl(LPCTSTR path) {
    const std::string file = path ? std::string(path) : DataFile("inkjetctl.dat");
    if (zira::WriteInkJetVolFile(file, m_inkJetVolTbl)) return TRUE;
    TellWriteFailure("the ink jet table", file);
    return FALSE;
}
