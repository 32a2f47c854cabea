// The head-driver boards seen from the device controller: their links and versions, the driver
// setting mode, the common voltage (VCOM), the over-temperature protection and the print-signal
// exceptions.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "records/heads/HeadTypes.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/detail/Machine.h"
#include "platform/Clock.h"

#include <cstring>

using namespace ktx::detail;

namespace {

// Boards 0–31, one bit each in the UINT32 masks.
constexpr int kDrivers = 32;

// Calls f for each set bit, lowest index first.
template <class F> void ForEachBoard(UINT32 mask, F f) {
    for (int d = 0; d < kDrivers; ++d)
        if (mask >> d & 1) f(d);
}

// Writes the 4-byte value 1 at byte offset 4*d; board 3 fills bytes 12–15.
void SetInfoFlag12728(int d) {
    const UINT32 one = 1;
    std::memcpy(Info().reserved12728 + 4 * d, &one, 4);
}

} // namespace

// Acts only for card types 6 and 12. When closing, every linked board gets set mode on and COM
// off. When opening, each linked board is handled once, through the first nozzle row that maps to
// it. Boards that fail the version check are dropped from the stored link mask. Boards whose COM
// check fails are only recorded in failedLinkMask. Always returns 1.
int CKeObj::EnableDrvConnect(int open) {
    const tag_PRINT_PARAM &p = Param();
    if (p.cardType != 6 && p.cardType != 12) return 1;
    tag_Printer_Info &info = Info();
    UINT32 linked = SYS_GetDrvLinkState();
    m_failedLinks = 0;
    if (!open) {
        ForEachBoard(linked, [](int d) {
            SYS_EnableDrvSet(d, 1);
            SYS_EnableDrvCom(d, 0);
        });
        return 1;
    }
    const int perHead = heads::Of(p.headType).channelsPerHead;
    UINT32 done = 0;
    ForEachLayoutEntry(p, [&](int c, int h, int r) {
        if (r != 0) return; // a head by its first nozzle row
        // Board = channel / channels per head; channel 9 with 4 per head is board 2.
        const UINT32 d = static_cast<UINT32>(p.channelMap[c][h][0]) / perHead;
        if (d >= kDrivers || !(linked >> d & 1) || (done >> d & 1)) return;
        SYS_EnableDrvSet(d, 1);
        SYS_EnableDrvCom(d, 1);
        Sleep(100);
        // Only the second enable, 100 ms after the first, is checked, and a failure does not stop
        // the board's setup.
        if (!SYS_EnableDrvCom(d, 1)) m_failedLinks |= 1u << d;

        const DWORD info0 = SYS_QueryDrvInfomation(d, 0);
        info.driverInfo[d] = static_cast<INT32>(info0);
        info.driverVcomState[d] = static_cast<INT32>(SYS_GetDrvVcomState(d));
        const DWORD first = SYS_QueryDrvInfomation(d, 31);
        if (first == info0) {
            // A board that answers its version with its information word 0 is not usable.
            linked &= ~(1u << d);
            return;
        }
        const DWORD second = SYS_QueryDrvInfomation(d, 31);
        if (heads::Of(p.headType).sgDriveMode) {
            SYS_SetSGDrv1H2CMode(d, 0, 1, 0);
            const FLOAT values[2] = {90.0f, 90.0f};
            ktx::McuObj().McuWriteType14Values(values, d);
        }
        DWORD version = first;
        // A differing second read is used only when a third read repeats it. Example: reads of
        // 0x131, 0x140 and 0x140 give 0x140; with 0x131, 0x140 and 0x150 the version stays 0x131.
        if (second != first && SYS_QueryDrvInfomation(d, 31) == second) version = second;
        // Drops the low 4 bits: 0x134 becomes 0x130.
        const DWORD m = version & 0xFFF0;

        switch (heads::Of(p.headType).driverVersions) {
        case heads::DriverVersions::kRicohG4:
            if (m == 0x140 || m == 0x150) {
                m_drvDelaySelector[d] = 1;
                m_drvMode[d] = 2;
                SetInfoFlag12728(d);
            }
            break;
        case heads::DriverVersions::kRicohG5:
            m_drvVersionA[d] = m == 0x110 || m == 0x120 || m == 0x130 ? 1 : 0;
            if (m == 0x130) {
                m_drvDelaySelector[d] = 0;
                m_drvMode[d] = 4;
                m_drvVersionB[d] = 1;
            } else if (m == 0x110 || m == 0x120 || m == 0x160) {
                m_drvDelaySelector[d] = 1;
                m_drvMode[d] = 2;
                SetInfoFlag12728(d);
            }
            break;
        case heads::DriverVersions::kEpsonBySecondWord:
            // A second word outside 0x200–0x20F gives mode 4. Inside it, words with bits 1 and 3
            // set, such as 0x20A, give mode 1 with delay 1; the others give mode 2.
            if ((second & 0xFFF0) != 0x200) {
                m_epsonDrvMode[d] = 4;
            } else if ((second & 0xA) == 0xA) {
                m_drvDelaySelector[d] = 1;
                m_epsonDrvMode[d] = 1;
            } else {
                m_epsonDrvMode[d] = 2;
            }
            break;
        case heads::DriverVersions::kEpsonFixed:
            m_epsonDrvMode[d] = 2;
            if ((second & 0xFFF) == 0x10B) m_drvDelaySelector[d] = 1;
            break;
        case heads::DriverVersions::kNone:
            break;
        }

        DWORD status = 0;
        // A failed status read stores 0.
        info.driverMcuStatus[d] = ktx::McuObj().McuReadStatusWords(&status, d) ? status : 0;
        SYS_EnableDrvSet(d, 0);
        // The delay comes from the selector, which keeps its earlier value when no version case
        // set it.
        SYS_SetDrvDelay(d, m_drvDelaySelector[d]);
        done |= 1u << d;
        Sleep(200);
    });
    m_linkedDrivers = linked;
    ktx::Device().linkedDrivers = linked;
    info.failedLinkMask = m_failedLinks;
    return 1;
}

int CKeObj::EnableDrvSet(int flag) {
    ForEachBoard(SYS_GetDrvLinkState(), [&](int d) {
        // One retry per board.
        if (!SYS_EnableDrvSet(d, flag)) SYS_EnableDrvSet(d, flag);
    });
    return 1;
}

// Refuses to switch off, returning 0, while the print state is 1 or 3. Cards 9 and 17 make a
// single call for board 0 and return its result. For cards 6 and 12, each linked board gets 4
// rounds when switching on and 1 when switching off. Each round makes up to 3 attempts, pausing
// only after the first failure. The state is then set to 1 whatever the attempts returned.
int CKeObj::EnableRicohVcomOut(int on, int value) {
    if (!on) {
        INT position = 0, status2 = 0;
        const int state = IMG_GetPrintState(0, &position, &status2);
        if (state == 1 || state == 3) return 0; // a print runs or is paused: VCOM stays on
    }
    m_vcomState = on;
    m_vcomValue = value;
    const tag_PRINT_PARAM &p = Param();
    if (p.cardType == 9 || p.cardType == 17) {
        m_vcomState = SYS_EnableDrvVcomOut(0, on, 0, 0);
        return m_vcomState;
    }
    if (p.cardType != 6 && p.cardType != 12) return 1;
    const int extra = p.vcomPassState != 0 ? on : 0;
    const int repeats = on ? 4 : 1;
    ForEachBoard(m_linkedDrivers, [&](int d) {
        for (int r = 0; r < repeats; ++r) {
            if (r) Sleep(1);
            SYS_EnableDrvSet(d, 1);
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (SYS_EnableDrvVcomOut(d, on, value, extra)) break;
                if (attempt == 0) Sleep(1);
            }
        }
    });
    m_vcomState = 1;
    return 1;
}

int CKeObj::EnableXhotProtect(int on) {
    UINT32 refused = 0;
    ForEachBoard(m_linkedDrivers, [&](int d) {
        SYS_EnableDrvSet(d, 1);
        // Returns the mask of boards that refused twice.
        if (!SYS_EnableXHotProtect(d, on) && !SYS_EnableXHotProtect(d, on)) refused |= 1u << d;
        SYS_EnableDrvSet(d, 0);
    });
    return static_cast<int>(refused);
}

// Only driverType 15 is checked; the fault mask is cleared first in every case. Bit 0x2000 is
// needed, plus 0x4 when strict. Up to 3 reads are made 100 ms apart. Boards failing all three go
// into the result, and those also lacking 0x4 go into m_vbsFaultMask.
unsigned CKeObj::QueryXhotState(int strict) {
    m_vbsFaultMask = 0;
    if (Param().driverType != 15) return 0;
    const DWORD wanted = strict ? 0x2000u | 0x4u : 0x2000u;
    UINT32 result = 0;
    ForEachBoard(m_linkedDrivers, [&](int d) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt) Sleep(100);
            m_driverState[d] = SYS_GetDrvVcomState(d);
            if ((m_driverState[d] & wanted) == wanted) return;
        }
        result |= 1u << d;
        if (!(m_driverState[d] & 0x4)) m_vbsFaultMask |= 1u << d;
    });
    return result;
}

// Two reads 50 ms apart. Boards lacking 0x4 both times are added to m_vbsFaultMask without
// clearing it, so earlier faults stay.
unsigned CKeObj::QueryDrvVbsState() {
    if (Param().cardType != 15) return 0;
    UINT32 result = 0;
    ForEachBoard(m_linkedDrivers, [&](int d) {
        if ((m_driverState[d] = SYS_GetDrvVcomState(d)) & 0x4) return;
        Sleep(50);
        if ((m_driverState[d] = SYS_GetDrvVcomState(d)) & 0x4) return;
        result |= 1u << d;
        m_vbsFaultMask |= 1u << d;
    });
    return result;
}

void CKeObj::VcomOffOnBoards(UINT32 boards) {
    ForEachBoard(boards, [](int d) {
        SYS_EnableDrvSet(d, 1);
        SYS_EnableDrvVcomOut(d, 0, 0, 0);
    });
}

// Strict mode switches VCOM off on the VBS-fault boards, or on the reported boards if there are
// none, and returns 2. Otherwise it returns 1 on an xhot report. Else it restarts VCOM on each
// VBS-fault board, returning 2 if a board without state bit 0x8 cannot reopen COM. After 1 s it
// returns 3 if any fault remains, otherwise 0.
int CKeObj::ProcXHotException(int strict) {
    if (strict) {
        const UINT32 reported = QueryXhotState(1);
        if (!reported && !m_vbsFaultMask) return 0;
        VcomOffOnBoards(m_vbsFaultMask ? m_vbsFaultMask : reported);
        return 2;
    }
    if (QueryXhotState(0)) return 1;
    const UINT32 boards = QueryDrvVbsState();
    for (int d = 0; d < kDrivers; ++d) {
        if (!(boards >> d & 1)) continue;
        if (!(m_driverState[d] & 0x8) && !SYS_EnableDrvCom(d, 1)) return 2;
        SYS_EnableDrvSet(d, 1);
        SYS_EnableXHotProtect(d, 0);
        SYS_EnableDrvVcomOut(d, 0, 0, 0);
        Sleep(100);
        SYS_EnableDrvVcomOut(d, 1, 1, 0);
    }
    Sleep(1000);
    return QueryDrvVbsState() ? 3 : 0;
}

int CKeObj::CheckPHStateBeforePrint() {
    if (!heads::Of(Param().headType).xhotBeforePrint) return 1;
    EnableXhotProtect(0);
    if (QueryXhotState(0)) return 0;
    // Recovery runs only for boards flagged by the query just above.
    if (m_vbsFaultMask && ProcXHotException(0)) return 0;
    return 1;
}

// Each counter counts consecutive calls that see the fault and resets on a clean call. With limit
// 2, the media bit 0x1 is first set on the third call in a row. The xhot bit 0x4, and out, are
// first set on the sixth call in a row.
int CKeObj::GetPrtSigException(unsigned which, unsigned limit, unsigned *out) {
    const tag_PRINT_PARAM &p = Param();
    int result = 0;
    if ((which & 0x1) && (p.machineOptions & ktx::kOptMediaFaultWatch)) {
        if (SYS_GetMediumException()) {
            ++m_prtSigCounter[0];
            if (static_cast<unsigned>(m_prtSigCounter[0]) > limit) result |= 0x1;
        } else {
            m_prtSigCounter[0] = 0;
        }
    }
    if ((which & 0x4) && heads::Of(p.headType).xhotOnRefresh) {
        const UINT32 boards = QueryXhotState(0);
        if (boards) {
            if (++m_prtSigCounter[1] > 5) {
                result |= 0x4;
                if (out) *out = boards;
            }
        } else {
            m_prtSigCounter[1] = 0;
        }
    }
    return result;
}

// Zeroes both counters, so the next fault starts counting from one.
void CKeObj::ResetPrtSigCounter() {
    std::memset(m_prtSigCounter, 0, sizeof(m_prtSigCounter));
}
