#include "app/machine/DefaultMachine.h"

#include "app/core/BuiltInPrintMode.h"
#include "app/core/CalibPatternSettings.h"
#include "app/core/HeadConfigApply.h"
#include "app/core/HeadConfigRead.h"
#include "app/core/ErrorCodes.h"
#include "app/core/MediumlMan.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/core/PrtModeMan.h"
#include "app/core/PrtModeWords.h"
#include "app/core/RecordField.h"
#include "app/core/SysParamFile.h"
#include "app/machine/MachinePictures.h"
#include "editors/common/InkConfig.h"
#include "editors/common/RhdatFile.h"
#include "editors/common/TELQOager.h"
#include "editors/common/WaveConfig.h"
#include "records/PrintParamInit.h"
#include "sim/flatbed/SimFlatbed.h"
#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace zira::machine {

namespace {

constexpr int kChannels = kColours * kRows;
constexpr const char *kColourNames[kColours] = {"C", "M", "Y", "K", "W"};
constexpr COLORREF kColourRefs[kColours] = {0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xF0F0F0};
// The pass counts the machine offers.
constexpr int kPassCounts[] = {1, 2, 4, 8};

// Micrometres of a count of columns at 720 dpi, rounded.
UINT32 ColumnsToUm(int columns) {
    return static_cast<UINT32>(columns * 25400.0 / 720.0 + 0.5);
}

} // namespace

void HeadConfiguration(::CTELQOager &configuration) {
    tag_PrintHeadCfg &h = *configuration.GetHeader();
    h.version = headcfg::kVersionWritten;
    h.encoderDpi = 720.0f;
    h.controlGroups = 1;
    h.maxFireFrequency = 20000;
    h.totalControlGroups = kChannels;
    plat::CopyToFixedField(h.comment, sizeof h.comment, "Simulated UV flatbed");
    for (int c = 0; c < headcfg::kColorTanks; ++c)
        h.colorTank[c] = static_cast<UINT32>(c);
    // The head-height unit and the capping station.
    h.options = headcfg::kOptEnableCarriageLift | headcfg::kOptCappingValid;
    h.calibrationDpi = 720.0f;
    h.headType = 10;
    h.applicationTypeId = 0;
    h.calibrationRowsUnit = 1;
    h.machineType = 1;
    h.grayFireFrequency = 25000;
    h.inkSupplyCount = kColours;
    h.encoderSource = 0;
    h.usbCardType = 6;
    h.printerCardType = 6;
    h.driverCardType = 1;

    tag_PrintHeadOpt &r = *configuration.AddConfig("Default");
    r.headDpi = 600.0f;
    for (int p = 0; p < headcfg::kPassRows; ++p)
        r.passRow[p] = 0;
    for (int passes : kPassCounts)
        r.passRow[passes - 1] = (static_cast<UINT32>(passes) << 8) | headcfg::kPassRowSupported;
    r.colorCount = kColours;
    r.groupCount = 1;
    r.jetsPerGroup = kRows * kNozzlesPerRow;
    r.splitCount = kRows;
    r.reserved212 = 0;
    r.dataLines = kNozzlesPerRow;
    r.dataLineOffset = 0;
    for (auto &colour : r.channel)
        for (auto &group : colour)
            for (UINT32 &split : group)
                split = headcfg::kChannels;
    const int widest = kRowColumn[kRows - 1];
    for (int c = 0; c < kColours; ++c) {
        for (int s = 0; s < kRows; ++s) {
            const int channel = c * kRows + s;
            r.channel[c][0][s] = static_cast<UINT32>(channel);
            r.channelInUse[channel] = 1;
            const INT32 forward = static_cast<INT32>(ColumnsToUm(kRowColumn[s]));
            const INT32 backward = static_cast<INT32>(ColumnsToUm(widest - kRowColumn[s]));
            r.xOffset[c][0][s][0] = r.xOffset2[c][0][s][0] = forward;
            r.xOffset[c][0][s][1] = r.xOffset2[c][0][s][1] = backward;
        }
        plat::CopyToFixedField(r.colorName[c], sizeof r.colorName[c], kColourNames[c]);
        r.colorRef[c] = kColourRefs[c];
        r.colorKind[c] = c == 4 ? headcfg::kKindWhite : headcfg::kKindColor;
        r.colorGid[c] = static_cast<BYTE>(c);
        r.dataIndex[c] = static_cast<BYTE>(c);
    }
    r.spotColorCount = 1;
    r.jetRate = 1;
    for (int s = 0; s < kRows; ++s)
        r.rowXPos[s] = static_cast<FLOAT>(kRowColumn[s] * 25.4 / 720);
}

bool Parameters(tag_PRINT_PARAM &p, const std::string &headConfigFile) {
    ktx::InitPrintParamDefaults(p);
    // The head configuration as the application reads it from its file.
    ::CTELQOager reader;
    if (!ReadHeadConfigFile(reader, headConfigFile.c_str())) return false;
    CalibPatternSettings calib;
    ApplyHeadConfigTo(p, *reader.GetHeader(), reader.GetCurHeadOpt(), true, 0, calib);

    boardsim::flatbed::MotionRecord(p);
    boardsim::flatbed::FlashRecord(p);
    p.wipeXPos = 10.0f;
    // Each carriage speed is reached and left within the acceleration room at either end of a
    // pass (1 m/s2 over 3000 dots).
    p.xAccelDistance = 1000; // mm: read as the carriage's acceleration, mm/s2
    p.rightAccelDistance = 3000;
    p.leftAccelDistance = 3000;
    // The table's print area starts 150 mm from the carriage home: room to accelerate beyond it.
    p.mediaOriginX = 150.0f;
    // The Ricoh boards: pulse width, head voltages and temperatures.
    p.pulseWidthArg1 = 5;
    p.pulseWidthArg2 = 6;
    p.upperVoltageLimit = 30.0f;
    for (int ch = 0; ch < kChannels; ++ch) {
        p.voltageA[ch] = 20.0f;
        p.temperatureSetPoint[ch] = 40.0f;
    }
    p.idleCapTime = 300.0f;
    return true;
}

boardsim::MachineDescription Board(const tag_PRINT_PARAM &p) {
    boardsim::MachineDescription m;
    m.speed = plat::UsbSpeed::Super;
    m.cardType = p.cardType;
    m.driverType = p.driverType;
    m.linkedCards = (1u << std::max(p.printCardCount, 1)) - 1;
    m.drivers = (p.channelCount + 3) / 4; // four channels a head-driver board
    boardsim::flatbed::Mechanics(m, p);
    m.hasCapping = true;
    // A sheet of 500 mm across the table, 300 mm from home.
    m.hasMedia = true;
    m.mediaFrom = kXHome - ktx::MmToDots(800, p.xDpi);
    m.mediaTo = kXHome - ktx::MmToDots(300, p.xDpi);
    return m;
}

namespace {

struct Writer {
    std::string folder;
    std::string *error;
    bool ok = true;

    std::string Path(const std::string &name) const { return folder + "/" + name; }
    void Fail(const std::string &what) {
        if (ok && error) *error = what;
        ok = false;
    }
    void Text(const std::string &name, const std::string &text) {
        if (!plat::WriteFileAtomically(Path(name).c_str(), text)) Fail(name);
    }
};

// The pictures of the main window's tab strip and icon buttons.
void WritePictures(Writer &w) {
    std::error_code ec;
    std::filesystem::create_directories(w.Path("WFACE"), ec);
    for (std::size_t i = 0; i < kMachinePictureCount; ++i) {
        const MachinePicture &picture = kMachinePictures[i];
        w.Text(std::string("WFACE/") + picture.name,
               std::string(reinterpret_cast<const char *>(picture.bytes), picture.size));
    }
}

// The error texts of every code the application shows: the printer's start-up, the print
// manager's refusals and failures, the backups and the machine's alarms, in the interface's
// language, since they reach the start-up list, the message strip and the print records.
std::string ErrorTexts() {
    std::ostringstream o;
    o << "# Error texts of the printer control: code \"title\" \"description\"\n";
    auto line = [&](int code, const std::string &title, const std::string &description) {
        o << code << " \"" << title << "\" \"" << description << "\"\n";
    };
    line(zira::kErrWaitingForMedia, "等待介质", "打印机在等待外部就绪信号。");
    line(zira::kInitVoltageRefused, "喷头电压未确认", "请检查喷头电压后重新启动。");
    for (int r = 1; r <= 12; ++r)
        line(zira::kInitManagerFailed + r, "打印机启动失败 (" + std::to_string(-r) + ")",
             "主板或打印卡未能启动；请检查电缆和电源。");
    for (int r = 1; r <= 14; ++r)
        line(zira::kInitCarriageFailed + r, "找不到原点 (" + std::to_string(-r) + ")",
             "小车或平台没有到达原点开关。");
    for (int r = 1; r <= 5; ++r)
        line(zira::kInitMediaEncoderFailed + r, "Y 编码器检测失败 (" + std::to_string(-r) + ")",
             "介质移动时介质编码器没有计数。");
    line(zira::kErrRollAxesNotReady, "卷材轴未就绪", "卷材轴没有报告就绪。");
    line(zira::kInitHeadHeightNotHomed, "喷头高度未回零", "喷头升降单元没有到达零点。");
    line(zira::kInitWaveformNotLoaded, "波形文件未载入", "喷头波形文件缺失或已损坏。");
    line(zira::kInitGreyModeNotSet, "灰度模式未设置", "喷头板拒绝了波形。");
    line(zira::kErrSpeedTooHigh, "速度过高", "该作业不能以此速度档打印。");
    for (int r = 1; r <= 40; ++r)
        line(r, "打印任务被拒绝 (" + std::to_string(-r) + ")", "打印管理没有接受该任务。");
    for (int e = 0; e <= 40; ++e)
        line(zira::kErrPrintStopped + e, "打印已停止 (" + std::to_string(-e) + ")",
             "打印管理停止了该任务。");
    for (int n = 0; n <= 9; ++n)
        line(zira::kErrPrintAlarm + n, "打印报警 " + std::to_string(n), "打印管理报告了报警。");
    for (int r = 1; r <= 9; ++r)
        line(zira::kErrMediaNotMeasured + r, "介质未测量 (" + std::to_string(-r) + ")",
             r == 4 ? "扫描时小车停转；请检查 X 轴。" : "介质传感器没有找到介质边缘。");
    line(zira::kBackupHeadConfigUnreadable, "喷头配置无法读取", "无法读取 PCS.pcm。");
    line(zira::kBackupNotWritten, "备份未写入", "无法创建备份文件。");
    line(zira::kBackupRefused, "备份被拒绝", "备份文件已损坏或不属于本机。");
    line(zira::kErrHeadOverTemperature, "喷头温度过高", "喷头过热，打印已停止。");
    return o.str();
}

std::string InkNames() {
    std::ostringstream o;
    o << "; index name colour\n";
    for (int c = 0; c < kColours; ++c) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(kColourRefs[c]));
        o << c << " " << kColourNames[c] << " " << colour << "\n";
    }
    return o.str();
}

void WriteOem(Writer &w) {
    const std::string ini = w.Path("oem/printer.ini");
    std::error_code ec;
    std::filesystem::create_directories(w.Path("oem"), ec);
    const char *const values[][3] = {
        {"VEK", "AppTitle", "ZIRA 打印控制系统"},
        {"VEK", "AppDes", "模拟 UV 平板机"},
        {"VEK", "MachType", "UV 平板机(模拟)"},
        {"VEK", "MsgTitle", "ZIRA"},
        {"VEK", "InkCfg", "Default"},
        {"UIOPT", "TitleFont", "Arial"},
        {"OEMSET", "CapTimer", "120000"},
        {"OEMSET", "MultiTaskCycle", "0"},
        {"CLNSET", "CapMovSpd", "3"},
        {"CLNSET", "CapPlsFactor", "1000"},
        // The simulated machine's own access settings (an installation sets its own).
        {"ACCESS", "FactoryCode", "246813"},
        {"ACCESS", "ServicePrefix", "SIMSV"},
        {"ACCESS", "MachineLetter", "S"},
        // No result service is installed beside the simulated printer: the report is off until
        // an installation turns it on and names its service.
        {"WEBAPI", "Enabled", "0"},
        {"WEBAPI", "Host", "127.0.0.1"},
        {"WEBAPI", "Port", "24000"},
    };
    for (const auto &v : values)
        if (!WritePrivateProfileString(v[0], v[1], v[2], ini.c_str())) w.Fail("oem/printer.ini");
}

void WriteWaveform(Writer &w, const std::string &cipherModule) {
    auto body = std::make_unique<tag_GHWAVECFG>();
    FillWaveConfigDefaults(*body);
    plat::CopyToFixedField(body->name, sizeof body->name, "ricoh_phcfg");
    body->checksum = WaveConfigChecksum(*body);
    editcommon::VarnoxCipher::SetModuleName(cipherModule);
    editcommon::VarnoxCipher cipher;
    const INT32 random[6] = {0x2A1B3C, 11, 22, 33, 44, 55};
    const tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(0, random);
    std::vector<BYTE> image;
    if (!editcommon::BuildEnvelopeImage(cipher, head, body.get(), sizeof *body, image) ||
        !plat::WriteFileAtomically(w.Path("ricoh_phcfg.rhdat").c_str(), image.data(), image.size()))
        w.Fail("ricoh_phcfg.rhdat (cipher module " + cipherModule + ")");
}

void WriteInkConfig(Writer &w) {
    std::error_code ec;
    std::filesystem::create_directories(w.Path("INKCFG"), ec);
    InkConfigRecord record;
    inkcfg::InitNew(record);
    record.channelCount = kColours;
    inkcfg::PrepareForWrite(record);
    if (!plat::WriteFileAtomically(w.Path("INKCFG/Default.ifg").c_str(), &record, sizeof record))
        w.Fail("INKCFG/Default.ifg");
}

// The machine's print modes. The passes of a mode print between the nozzles: n passes lay n lines
// a nozzle pitch (600 to the inch along the media with one pass, 1200 with two), so a raster at
// the heads' 600 dpi lands each drop once in the one-pass modes and each line twice in FINE, made
// for rasters of 1200 dpi along the media. The machine has no X interleave: the flag that doubles
// the computed passes of rasters above 500 dpi across, for an interleave to fill the columns,
// stays clear.
struct MachineMode {
    const char *name;
    INT32 passes;
    INT32 firstPasses; // the pass count the machine's first definition gave the mode
};
constexpr MachineMode kMachineModes[] = {{"DEFAULT", 1, 2}, {"FAST", 1, 1}, {"FINE", 2, 4}};

// Whether the mode holds the words the machine's first definition gave it, with the built-in
// mode's doubling flag.
bool HoldsEarlierDefinition(const tag_PRTMODE_PARAM &mode, const MachineMode &m) {
    return RecordWord<INT32>(mode, pmc::kFixedPassCount) == m.firstPasses &&
           RecordWord<INT32>(mode, pmc::kDoubleWideX) == 1;
}

void SetMachineModeWords(tag_PRTMODE_PARAM &mode, const MachineMode &m) {
    SetRecordWord(mode, pmc::kFixedPassCount, m.passes);
    SetRecordWord(mode, pmc::kDoubleWideX, INT32{0});
}

// Three print modes, two media and two layouts in the "Medium" folder.
void WriteLibraries(Writer &w, const tag_PRINT_PARAM &p) {
    const std::string medium = w.Path("Medium");
    std::error_code ec;
    std::filesystem::create_directories(medium, ec);
    const CString folder = (medium + "/").c_str();

    CPrtModeMan modes;
    modes.LoadAll(folder);
    for (const MachineMode &m : kMachineModes) {
        const std::string file = std::string("Medium/") + m.name + ".pmc";
        if (tag_PRTMODE_PARAM *old = modes.FindByName(m.name)) {
            // A mode as an earlier definition wrote it takes this one's words; a mode the
            // operator changed stays as it is.
            if (!HoldsEarlierDefinition(*old, m)) continue;
            SetMachineModeWords(*old, m);
            if (!modes.SavePmcFile(old)) w.Fail(file);
            continue;
        }
        PrtModePtr mode = NewPrtMode();
        InitBuiltInPrintMode(*mode);
        SetMachineModeWords(*mode, m);
        if (!modes.Add(mode, m.name)) w.Fail(file);
    }

    CMediumlMan media;
    media.LoadAll(folder);
    for (const char *name : {"PVC", "Acrylic"}) {
        if (media.Exists(name)) continue;
        auto record = std::make_unique<tag_Medium_Property>();
        std::memset(record.get(), 0, sizeof *record);
        for (FLOAT &f : record->stepFactor)
            f = 1.0f;
        std::memcpy(&record->stepWord, &p.yEncoderScale, 4);
        record->baseStepFactor = p.yAccelFactor;
        std::memcpy(record->headY, p.calibrationHeadY, sizeof record->headY);
        std::memcpy(record->channelX, p.channelXOffset, sizeof record->channelX);
        std::memcpy(record->grayChannelX, p.grayChannelXOffset, sizeof record->grayChannelX);
        std::memcpy(record->grayBidir, p.grayBidirCorrection, sizeof record->grayBidir);
        std::memcpy(record->bidir, p.xPassValue, sizeof record->bidir);
        if (!media.Add(record.get(), name)) w.Fail(std::string("Medium/") + name + ".mat");
    }

    CPrtLayOutlMan layouts;
    layouts.LoadAll(folder);
    const UINT32 single[9] = {1, 7, 0, 0, 0, 0, 0, 0, 0};
    const UINT32 whiteUnder[9] = {2, 7, 7, 0, 0, 0, 0, 0, 0};
    if (!layouts.Exists("Single") && !layouts.Add(single, "Single")) w.Fail("Medium/Single.lay");
    if (!layouts.Exists("WhiteUnder") && !layouts.Add(whiteUnder, "WhiteUnder"))
        w.Fail("Medium/WhiteUnder.lay");
}

} // namespace

bool WriteDefinition(const std::string &folder, const std::string &cipherModule,
                     std::string *error) {
    Writer w{folder, error};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    ::CTELQOager configuration;
    HeadConfiguration(configuration);
    if (!configuration.SaveFile(w.Path("PCS.pcm").c_str())) w.Fail("PCS.pcm");

    auto p = std::make_unique<tag_PRINT_PARAM>();
    if (!Parameters(*p, w.Path("PCS.pcm")) ||
        !WriteSysParamFiles(w.Path("sysparam.cfg"), *p, std::string()))
        w.Fail("sysparam.cfg");

    WriteWaveform(w, cipherModule);
    w.Text("globalink.tbl", InkNames());
    w.Text("INFODES.txt", ErrorTexts());
    WriteOem(w);
    WriteInkConfig(w);
    WriteLibraries(w, *p);
    WritePictures(w);
    if (!boardsim::WriteMachineFile(w.Path(boardsim::kMachineFileName), Board(*p)))
        w.Fail(boardsim::kMachineFileName);
    return w.ok;
}

} // namespace zira::machine
