// The framed serial channel (RS485) to an auxiliary controller. A command frame is the header,
// the command code, four data bytes, their XOR and its complement; a reply frame starts with 0xF9
// and ends with the XOR of its first seven bytes.
#include "engine/control/KeObj.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/Clock.h"

#include <array>
#include <cstring>

namespace {

using Frame = std::array<BYTE, 8>;

constexpr BYTE kHeaderSend = 0xA5;
constexpr BYTE kHeaderTx = 0xF5;
constexpr BYTE kHeaderReply = 0xF9;
constexpr BYTE kCmdSendLastPacket = 7;
constexpr INT kPieceHeader = 4;
constexpr INT kPieceMin = 5;
constexpr INT kPieceMax = 12;
constexpr int kFailedInARow = 100;
constexpr int kFailedAfterData = 10;
constexpr DWORD kReadRetryMs = 10;

BYTE Xor(const BYTE *bytes, int count) {
    BYTE x = 0;
    for (int i = 0; i < count; ++i) x ^= bytes[i];
    return x;
}

Frame CommandFrame(BYTE header, BYTE command, const BYTE *data4) {
    Frame f{header, command};
    if (data4) std::memcpy(&f[2], data4, 4);
    f[6] = Xor(f.data(), 6);
    f[7] = static_cast<BYTE>(~f[6]);
    return f;
}

INT Write(const Frame &f) { return SYS_MRS_Write(f.data(), static_cast<INT>(f.size())); }

} // namespace

int CKeObj::RS485SendCmd(unsigned char command, unsigned char *data4) {
    SYS_MRS_Reset();
    const Frame f = CommandFrame(kHeaderSend, command, data4);
    if (Write(f)) {
        Sleep(100);
        return 1;
    }
    Sleep(1);
    SYS_MRS_Reset();
    Sleep(1);
    return Write(f);
}

int CKeObj::RS485RecvDataPacket(unsigned char *frame) {
    if (!frame || !SYS_GetRsBufData(frame, 8)) return 0;
    return frame[7] == Xor(frame, 7) ? 1 : 0;
}

int CKeObj::RsTxCommand(char command, unsigned char *data4, int reset) {
    const Frame f = CommandFrame(kHeaderTx, static_cast<BYTE>(command), data4);
    if (reset) SYS_MRS_Reset();
    return Write(f);
}

int CKeObj::RsRequestMcuSendLastPacket() {
    return RsTxCommand(static_cast<char>(kCmdSendLastPacket), nullptr, 1);
}

int CKeObj::RsReciveDataPacket(unsigned char *buffer) {
    int received = 0;
    int failed = 0;
    for (;;) {
        BYTE piece[64];
        INT length = sizeof(piece);
        if (SYS_MRS_Read(piece, &length) && length >= kPieceMin && length <= kPieceMax) {
            // At most 7 bytes wait before a piece of at most 8: the 16 bytes always hold them.
            const int bytes = length - kPieceHeader;
            std::memcpy(buffer + received, piece + kPieceHeader, static_cast<size_t>(bytes));
            received += bytes;
            failed = 0;
            if (received < 8) continue;
            if (buffer[0] == kHeaderReply && buffer[7] == Xor(buffer, 7)) return 0;
            break;
        }
        Sleep(kReadRetryMs);
        if (++failed > (received ? kFailedAfterData : kFailedInARow)) break;
    }
    return RsRequestMcuSendLastPacket() ? -1 : -2;
}
