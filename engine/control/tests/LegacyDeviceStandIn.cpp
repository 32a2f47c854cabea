#include "engine/control/tests/LegacyDeviceStandIn.h"

#include "device/vodrak/LegacyDeviceApi.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace standin {

namespace {

// Reset assigns into this same object, so references returned by Get stay valid across resets.
Board *g_board = new Board; // lives until exit

// These overloads decide how each logged argument looks; pointers all print as "p", so the log
// never depends on addresses.
void Put(std::ostringstream &out, double value) { out << value; }
void Put(std::ostringstream &out, float value) { out << value; }
void Put(std::ostringstream &out, const void *) { out << "p"; }
void Put(std::ostringstream &out, const char *text) { out << text; }
template <class T>
requires std::is_integral_v<T>
void Put(std::ostringstream &out, T value) {
    // Unary plus promotes one-byte integers such as BYTE to int, so they print as numbers rather
    // than characters.
    out << +value;
}

// Logs the call and returns its result.
template <class... A> int Call(const char *name, int defaultResult, A... args) {
    Board &b = Get();
    std::ostringstream text;
    text << name << '(';
    bool first = true;
    ((text << (first ? "" : ","), Put(text, args), first = false), ...);
    text << ')';
    b.calls.push_back(text.str());
    // The calls of this name in the log as it is now (tests clear or cut it).
    if (b.countedUpTo > b.calls.size() ||
        (b.countedUpTo > 0 && b.calls[b.countedUpTo - 1] != b.lastCounted)) {
        // Counts are kept incrementally; when the log has shrunk below countedUpTo or its entry at
        // countedUpTo - 1 differs from the one counted, a test has cleared or cut the log and the
        // counts are rebuilt from the start.
        b.counted.clear();
        b.countedUpTo = 0;
    }
    // Counts every entry not yet counted by the name before '(' , including entries pushed without
    // Call, such as SYS_ErrorTrace.
    for (; b.countedUpTo < b.calls.size(); ++b.countedUpTo) {
        const std::string &c = b.calls[b.countedUpTo];
        ++b.counted[c.substr(0, c.find('('))];
        b.lastCounted = c;
    }
    // The entry just appended is counted, so n is this call's 1-based position among its name's
    // entries; the third SYS_McuRead gets n = 3, and resultOfCall[{"SYS_McuRead", 3}] wins over
    // result["SYS_McuRead"], which wins over defaultResult.
    const int n = b.counted[name];
    auto nth = b.resultOfCall.find({name, n});
    if (nth != b.resultOfCall.end()) return nth->second;
    auto all = b.result.find(name);
    return all != b.result.end() ? all->second : defaultResult;
}

bool Listed(const std::vector<int> &addresses, int address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

} // namespace

Board &Get() { return *g_board; }

// Clears everything at once: log, counts, overrides, readings, microcontroller memory, serial
// queues and the onExecute hook.
void Reset() { *g_board = Board{}; }

// memcpy avoids unaligned access; no bounds are checked, so address + 2 must stay within the
// 0x4000 bytes. Mcu creates a zero-filled memory on first use through std::map's operator[].
WORD Board::McuWord(int g, int card, int address) {
    WORD value;
    std::memcpy(&value, Mcu(g, card).data() + address, 2);
    return value;
}

void Board::SetMcuWord(int g, int card, int address, WORD value) {
    SetMcuBytes(g, card, address, &value, 2);
}

void Board::SetMcuBytes(int g, int card, int address, const void *data, size_t length) {
    std::memcpy(Mcu(g, card).data() + address, data, length);
}

// A plain prefix match: "SYS_Mcu" finds reads, writes and executes alike.
std::vector<std::string> Board::CallsOf(const std::string &prefix) const {
    std::vector<std::string> found;
    for (const auto &call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

// Each expected text must equal a whole log entry and lie after the previous match, since the
// search resumes one past it; a text expected twice needs two entries. missing receives the first
// text not found.
bool Board::CalledInOrder(const std::vector<std::string> &expected, std::string *missing) const {
    auto at = calls.begin();
    for (const auto &want : expected) {
        at = std::find(at, calls.end(), want);
        if (at == calls.end()) {
            if (missing) *missing = want;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace standin

using standin::Call;
using standin::Get;

// --- Start-up, configuration and frame ---

INT SYS_Initialize(void *window, const char *, INT boardVariant) {
    // The window is logged only as "p"; the unnamed text argument is not logged.
    return Call("SYS_Initialize", 1, static_cast<const void *>(window), boardVariant);
}
INT SYS_SetHwConfig(INT a, INT b, INT c, INT d, INT e, INT f) {
    return Call("SYS_SetHwConfig", 1, a, b, c, d, e, f);
}
// Arguments after flags are neither read nor logged.
INT SYS_SetPHType(INT headType, INT ignored, INT flags, ...) {
    return Call("SYS_SetPHType", 1, headType, ignored, flags);
}
INT SYS_InitHwDevice(...) { return Call("SYS_InitHwDevice", 1); }
INT SYS_DestoryDevice() { return Call("SYS_DestoryDevice", 1); }
INT SYS_UsbComIsOk() { return Call("SYS_UsbComIsOk", 1); }
// Readings pass the Board field as the default, so a result override still replaces it.
INT SYS_DevIsLoaded() { return Call("SYS_DevIsLoaded", Get().devIsLoaded); }
DWORD SYS_GetMainFpgaVerion() {
    return static_cast<DWORD>(Call("SYS_GetMainFpgaVerion", static_cast<int>(Get().mainFpgaVersion)));
}
INT SYS_IsUsb30FirstPower() { return Call("SYS_IsUsb30FirstPower", Get().usb30FirstPower); }
INT SYS_IsSuperDeivce() { return Call("SYS_IsSuperDeivce", Get().superDevice); }
DWORD SYS_QueryUsbVersion() {
    return static_cast<DWORD>(Call("SYS_QueryUsbVersion", static_cast<int>(Get().usbVersion)));
}
// A register without an entry in fpgaRegs reads back its own number, e.g. FPGARead(5) returns 5.
DWORD FPGARead(INT reg) {
    auto it = Get().fpgaRegs.find(reg);
    return static_cast<DWORD>(
        Call("FPGARead", it == Get().fpgaRegs.end() ? reg : static_cast<int>(it->second), reg));
}
// The CRC is always computed from the data; Call only logs the length and its result is discarded,
// so overrides never change the returned value.
DWORD SYS_CalDataCrc(const void *data, INT length) {
    // The board's CRC-32: reflected 0xEDB88320, start all ones, no final complement.
    DWORD crc = 0xFFFFFFFFu;
    for (INT i = 0; i < length; ++i) {
        crc ^= static_cast<const BYTE *>(data)[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    Call("SYS_CalDataCrc", 0, length);
    return crc;
}
INT SYS_ErrorTrace(INT code, const char *text) {
    // Bypasses Call: the entry shows the code and text, no override applies and the result is
    // always 1; the next Call counts it.
    Get().calls.push_back("SYS_ErrorTrace(" + std::to_string(code) + "," + text + ")");
    return 1;
}
INT SYS_PHBComIsOk(INT card) { return Call("SYS_PHBComIsOk", 1, card); }
INT SYS_RestartDSP() { return Call("SYS_RestartDSP", 1); }
INT SYS_SetPVDCapStatck(INT a, INT b, INT c) { return Call("SYS_SetPVDCapStatck", 1, a, b, c); }
INT SYS_SetRevOutMask(UINT mask) { return Call("SYS_SetRevOutMask", 1, mask); }
INT SYS_SetTicklingMode(INT on, INT value) { return Call("SYS_SetTicklingMode", 1, on, value); }
INT SYS_MRS_Reset() { return Call("SYS_MRS_Reset", 1); }
INT SYS_MRS_Write(const BYTE *data, INT length) {
    // The frame is kept before the result is decided, so even an overridden failure keeps it in
    // serialWritten.
    Get().serialWritten.emplace_back(data, data + length);
    return Call("SYS_MRS_Write", 1, length);
}
INT SYS_MRS_Read(BYTE *piece, INT *length) {
    standin::Board &b = Get();
    // *length comes in as the buffer's capacity and goes out as the full size of the piece, even
    // when only capacity bytes were copied; with no piece left it is 0 and the default result 0.
    const size_t capacity = static_cast<size_t>(*length);
    *length = 0;
    if (b.serialPieces.empty()) return Call("SYS_MRS_Read", 0);
    const std::vector<BYTE> next = b.serialPieces.front();
    b.serialPieces.pop_front();
    std::memcpy(piece, next.data(), std::min(capacity, next.size()));
    *length = static_cast<INT>(next.size());
    return Call("SYS_MRS_Read", 1, *length);
}
INT SYS_GetRsBufData(BYTE *buffer, INT length) {
    // The buffer is not consumed: every call copies the same bytes again, at most length of them.
    const std::vector<BYTE> &held = Get().rsBuffer;
    if (held.empty()) return Call("SYS_GetRsBufData", 0, length);
    std::memcpy(buffer, held.data(), std::min(held.size(), static_cast<size_t>(length)));
    return Call("SYS_GetRsBufData", 1, length);
}
void MOV_SetOrientParam(INT value) { Call("MOV_SetOrientParam", 0, value); }

// --- Motion ---

INT MOV_UpdateConfig(const void *record, INT xResolution) {
    const BYTE *bytes = static_cast<const BYTE *>(record);
    // Keeps a copy of the first 88 bytes; a null record is logged as "p" but copies nothing.
    if (bytes) Get().axisRecord.assign(bytes, bytes + 88);
    return Call("MOV_UpdateConfig", 1, record, xResolution);
}
INT MOV_WaitUntilXStop() { return Call("MOV_WaitUntilXStop", 1); }
// Answers Board::xPosition, which starts at 80000000.
INT MOV_GetXPosition() { return Call("MOV_GetXPosition", Get().xPosition); }
INT MOV_SetXPosition(INT position) { return Call("MOV_SetXPosition", 1, position); }
INT MOV_SetYPosition(INT y, INT second) { return Call("MOV_SetYPosition", 1, y, second); }
INT MOV_EnableRun(INT on) { return Call("MOV_EnableRun", 1, on); }
INT MOV_SetMaxSyncOffset(INT offset) { return Call("MOV_SetMaxSyncOffset", 1, offset); }
INT SYS_EnableYLimitFun(INT on) { return Call("SYS_EnableYLimitFun", 1, on); }
INT SYS_SetRollWorkMode(INT on) { return Call("SYS_SetRollWorkMode", 1, on); }
INT MCA_InitCarVmCtl() { return Call("MCA_InitCarVmCtl", 1); }
INT MCA_EnableNegLimit(INT on) { return Call("MCA_EnableNegLimit", 1, on); }

// --- Image memory and print channels ---

INT IMG_SetPrintState(INT start, INT mask) { return Call("IMG_SetPrintState", 1, start, mask); }
INT IMG_GetPrintState(UINT channel, INT *position, INT *status2) {
    // Position and second status are always zeroed; only the returned state is programmable.
    if (position) *position = 0;
    if (status2) *status2 = 0;
    return Call("IMG_GetPrintState", Get().printState, channel);
}
INT IMG_SetFlashPrint(FLOAT frequency, FLOAT timeA, FLOAT timeB, INT mask) {
    return Call("IMG_SetFlashPrint", 1, frequency, timeA, timeB, mask);
}
INT SYS_SetFireInteVal(INT interval) { return Call("SYS_SetFireInteVal", 1, interval); }
INT IMG_SetColDataLen(INT length, INT channel) {
    return Call("IMG_SetColDataLen", 1, length, channel);
}
INT IMG_SetPrtDrvDataParam2(UINT value, INT length) {
    return Call("IMG_SetPrtDrvDataParam2", 1, value, length);
}
INT IMG_SetValidDataMask(UINT mask, INT card) {
    return Call("IMG_SetValidDataMask", 1, mask, card);
}
INT SYS_SetPrtEncodeSrc(INT source) { return Call("SYS_SetPrtEncodeSrc", 1, source); }

// --- Print cards and head-driver boards ---

INT SYS_EnableFilberCom(INT on) { return Call("SYS_EnableFilberCom", 1, on); }
INT SYS_IsFiberComed() { return Call("SYS_IsFiberComed", 1); }
DWORD SYS_GetDrvLinkState() {
    return static_cast<DWORD>(Call("SYS_GetDrvLinkState", static_cast<int>(Get().linkMask)));
}
DWORD SYS_GetMovCrdFpgaVerion(INT *versions) {
    // The version is also written to versions[0], which is left alone when versions is null.
    if (versions) versions[0] = static_cast<INT>(Get().movCardVersion);
    return static_cast<DWORD>(
        Call("SYS_GetMovCrdFpgaVerion", static_cast<int>(Get().movCardVersion)));
}
INT SYS_MovCardInit(INT cardMask) { return Call("SYS_MovCardInit", 1, cardMask); }
DWORD SYS_QueryMovInfomation(INT n, INT card) {
    // The default result echoes n.
    return static_cast<DWORD>(Call("SYS_QueryMovInfomation", n, n, card));
}
DWORD SYS_QueryDrvInfomation(INT g, INT n) {
    // Readings are looked up by (g, n); a pair without an entry reads 0.
    auto it = Get().drvInfo.find({g, n});
    return static_cast<DWORD>(Call("SYS_QueryDrvInfomation",
                                   it == Get().drvInfo.end() ? 0 : static_cast<int>(it->second),
                                   g, n));
}
INT SYS_EnableDrvSet(UINT g, INT on) { return Call("SYS_EnableDrvSet", 1, g, on); }
INT SYS_EnableDrvCom(INT g, INT on) { return Call("SYS_EnableDrvCom", 1, g, on); }
DWORD SYS_GetDrvVcomState(INT g) {
    // A board without an entry in drvState reads 0.
    auto it = Get().drvState.find(g);
    return static_cast<DWORD>(
        Call("SYS_GetDrvVcomState", it == Get().drvState.end() ? 0 : static_cast<int>(it->second),
             g));
}
INT SYS_EnableXHotProtect(INT g, INT on) { return Call("SYS_EnableXHotProtect", 1, g, on); }
INT SYS_EnableDrvVcomOut(INT target, INT on, INT a, INT b) {
    return Call("SYS_EnableDrvVcomOut", 1, target, on, a, b);
}
INT SYS_SetDrvDelay(INT g, INT flag) { return Call("SYS_SetDrvDelay", 1, g, flag); }
INT SYS_SetSGDrv1H2CMode(INT g, INT ignored, INT a, INT b) {
    return Call("SYS_SetSGDrv1H2CMode", 1, g, ignored, a, b);
}

INT SYS_McuRead(void *data, INT address, INT length, INT g, INT card) {
    standin::Board &b = Get();
    // The default is 0 when the address is listed in failMcuReadAt, and an override can still
    // change it. Targets with g >= 0 share card 0 of that head-driver board; g < 0 selects print
    // card `card`.
    int ok = Call("SYS_McuRead", standin::Listed(b.failMcuReadAt, address) ? 0 : 1, address, length, g, card);
    // Data moves only on success and when the range lies within the memory; otherwise the caller's
    // buffer stays untouched while the result stands.
    if (ok && address >= 0 && address + length <= static_cast<INT>(sizeof(standin::McuMemory)))
        std::memcpy(data, b.Mcu(g, card).data() + address, length);
    return ok;
}
INT SYS_McuWrite(const void *data, INT address, INT length, INT g, INT card) {
    standin::Board &b = Get();
    int ok = Call("SYS_McuWrite", standin::Listed(b.failMcuWriteAt, address) ? 0 : 1, address,
                  length, g, card);
    // Same rule as reads: a listed address fails by default, and nothing is written on failure or
    // out of range.
    if (ok && address >= 0 && address + length <= static_cast<INT>(sizeof(standin::McuMemory)))
        std::memcpy(b.Mcu(g, card).data() + address, data, length);
    return ok;
}
INT SYS_McuExecute(INT command, INT g, INT card) {
    standin::Board &b = Get();
    // The hook runs before Call, so memory or overrides it changes already decide this call's
    // result, and its own entry is not yet in the log.
    if (b.onExecute) b.onExecute(b, command, g, card);
    return Call("SYS_McuExecute", 1, command, g, card);
}

// --- Inputs, outputs and ink ---

INT SYS_EnableOutput(INT on) { return Call("SYS_EnableOutput", 1, on); }
INT SYS_EnableSupply(INT on, UINT channels) { return Call("SYS_EnableSupply", 1, on, channels); }
INT SYS_SetInkCyclePump(INT channels, INT onMs, INT offMs) {
    return Call("SYS_SetInkCyclePump", 1, channels, onMs, offMs);
}
INT SYS_EnableExtInkTimer(INT enable, INT onTime, INT offTime) {
    return Call("SYS_EnableExtInkTimer", 1, enable, onTime, offTime);
}
INT SYS_SetRunOutFlag(INT on) { return Call("SYS_SetRunOutFlag", 1, on); }
INT SYS_SetAlarmFlag(INT on) { return Call("SYS_SetAlarmFlag", 1, on); }
INT SYS_SetPrtOutFlag(INT on) { return Call("SYS_SetPrtOutFlag", 1, on); }
INT SYS_GetMediumException() { return Call("SYS_GetMediumException", Get().mediumException); }
INT UV_SetLampDoor(INT a, INT b, INT on) { return Call("UV_SetLampDoor", 1, a, b, on); }
INT SYS_EnableCarEmgStop(INT on) { return Call("SYS_EnableCarEmgStop", 1, on); }
INT SYS_ResetCarEmgSig() { return Call("SYS_ResetCarEmgSig", 1); }

// --- Gray modes and fire pulses ---

INT SYS_SetKmGrayMode(INT flag, INT card, INT flag2, INT b, INT c, UINT d, UINT e) {
    return Call("SYS_SetKmGrayMode", 1, flag, card, flag2, b, c, d, e);
}
INT SYS_SetKmFireParam3(INT card, const short *table) {
    // Only the table's presence is logged as "p", not its contents.
    return Call("SYS_SetKmFireParam3", 1, card, static_cast<const void *>(table));
}
INT SYS_SetPrintPulseWidth(UINT a, FLOAT b, UINT c, double ignored, INT cardMask) {
    return Call("SYS_SetPrintPulseWidth", 1, a, b, c, ignored, cardMask);
}
INT SYS_SetMovarGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask) {
    return Call("SYS_SetMovarGrayParam", 1, grayCount, pulseCount, grayWord, cardMask);
}
INT SYS_SetKJGrayMode(INT flag, INT card, UINT value) {
    return Call("SYS_SetKJGrayMode", 1, flag, card, value);
}
INT SYS_SetKjTickingColData(INT card, INT index, INT data) {
    return Call("SYS_SetKjTickingColData", 1, card, index, data);
}
INT SYS_SetKJPrtTickInterVal(INT card, INT interval) {
    return Call("SYS_SetKJPrtTickInterVal", 1, card, interval);
}
INT DRV_SetSG_2HParam(INT g, UINT level, UINT *a, UINT *b, INT type) {
    std::ostringstream values;
    // a and b are each read as eight entries and logged as one text argument, e.g. "1 2 3 4 5 6 7
    // 8/0 0 0 0 0 0 0 0".
    for (int i = 0; i < 8; ++i) values << (i ? " " : "") << a[i];
    values << "/";
    for (int i = 0; i < 8; ++i) values << (i ? " " : "") << b[i];
    return Call("DRV_SetSG_2HParam", 1, g, level, values.str().c_str(), type);
}
INT SYS_SetFJMPFirePluseWidth(INT g, const UINT *widths, INT ignored) {
    // Only widths[0] and widths[5] appear in the log.
    return Call("SYS_SetFJMPFirePluseWidth", 1, g, widths[0], widths[5], ignored);
}
INT SYS_LoadWaveForm(const char *path, INT g, INT grayCount, INT colour, float *voltages,
                     INT options) {
    // A null path logs "-"; of the voltages only the first is read.
    return Call("SYS_LoadWaveForm", 1, path ? path : "-", g, grayCount, colour, voltages[0],
                options);
}
INT SYS_SetDrvDataLen(INT length, INT mask) { return Call("SYS_SetDrvDataLen", 1, length, mask); }
INT SYS_SetKmDrvGrayMode(INT g, INT flag, INT flag2, INT b, UINT d) {
    return Call("SYS_SetKmDrvGrayMode", 1, g, flag, flag2, b, d);
}
INT SYS_SetKmDrvFireWave(INT g, const short *table, INT set) {
    return Call("SYS_SetKmDrvFireWave", 1, g, static_cast<const void *>(table), set);
}
INT SYS_EnableMovSet(INT on, INT cardMask) { return Call("SYS_EnableMovSet", 1, on, cardMask); }
INT SYS_SendDrvCmd(INT word, INT g) { return Call("SYS_SendDrvCmd", 1, word, g); }
// --- Ricoh and Epson heads ---
INT SYS_SetRicohGrayParam(INT grayCount, INT pulseCount, UINT grayWord, INT cardMask) {
    return Call("SYS_SetRicohGrayParam", 1, grayCount, pulseCount, grayWord, cardMask);
}
INT SYS_SetRicohVoltageRange(UINT h, FLOAT low, FLOAT high) {
    return Call("SYS_SetRicohVoltageRange", 1, h, low, high);
}
INT SYS_SetRicohWaveMNValue(UINT h, UINT m, UINT n) {
    return Call("SYS_SetRicohWaveMNValue", 1, h, m, n);
}
DWORD SYS_GetRicohWaveSegDataCrc(UINT h) {
    standin::Board &b = Get();
    const auto &slots = b.ricohSlots[static_cast<int>(h)];
    // The first ricohCrcSlots INTs of the head's slots (64 x 4 = 256 bytes by default) are hashed;
    // a head never set gets zero-filled slots. The pop after this leaves countedUpTo past the log
    // end, so the next Call rebuilds the counts without the CRC entry.
    const DWORD crc = SYS_CalDataCrc(slots.data(), b.ricohCrcSlots * 4);
    b.calls.pop_back(); // the board's own CRC is no call of the caller
    return static_cast<DWORD>(Call("SYS_GetRicohWaveSegDataCrc", static_cast<int>(crc), h));
}
INT SYS_SetRicohWaveSegParam(UINT h, UINT step, FLOAT slope, FLOAT time, INT *word,
                             FLOAT *error) {
    // The word is the 12-bit index times 3 plus 1: step 0x1005 gives index 5 and word 16. It is
    // stored only for indexes below 256, and the error is always 0.
    const INT value = static_cast<INT>((step & 0xFFF) * 3 + 1);
    if (word) *word = value;
    if (error) *error = 0.0f;
    if ((step & 0xFFF) < 256) Get().ricohSlots[static_cast<int>(h)][step & 0xFFF] = value;
    return Call("SYS_SetRicohWaveSegParam", 1, h, step, slope, time);
}
INT SYS_SetEpsonDrvWaveSelection(INT g, INT selection) {
    return Call("SYS_SetEpsonDrvWaveSelection", 1, g, selection);
}
INT SYS_SetEpsonWaveSelection(UINT selection) {
    return Call("SYS_SetEpsonWaveSelection", 1, selection);
}
INT SYS_EnableEpsonVstOutput(UINT h, INT on) { return Call("SYS_EnableEpsonVstOutput", 1, h, on); }
INT SYS_SetEpsonWaveVstAndVB(UINT h, UINT second, UINT value) {
    return Call("SYS_SetEpsonWaveVstAndVB", 1, h, second, value);
}
INT SYS_UpdateEpsonMNTbl(UINT h, const BYTE *data) {
    return Call("SYS_UpdateEpsonMNTbl", 1, h, static_cast<const void *>(data));
}
INT SYS_DownEpsonWaveData(UINT h, const INT *, const INT *vst, const INT *vb, INT headMask) {
    // Eight VST entries are read and replace any earlier list for this head; of vb only the first
    // two are logged.
    Get().epsonVst[static_cast<int>(h)].assign(vst, vst + 8);
    return Call("SYS_DownEpsonWaveData", 1, h, vb[0], vb[1], headMask);
}
INT SYS_SetEpsonPrtWaveData(const INT *, const INT *, const INT *vb, const UINT *headMasks,
                            const BYTE *mn) {
    // The MN table is logged only as 1 when present and 0 when null.
    return Call("SYS_SetEpsonPrtWaveData", 1, vb[0], headMasks[0], mn ? 1 : 0);
}
