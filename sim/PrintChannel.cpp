/*
 * Arms a pass on the rising edge of the control word's enable bit, latching the geometry the
 * channel's registers hold at that moment. Sweep then fires columns as the carriage crosses them,
 * counting them in next_. Status reports the columns left, adding the idle bit whenever no pass is
 * printing. A pass ends when its last column fires or when enable falls.
 */
#include "sim/PrintChannel.h"

#include "device/protocol/BoardProtocol.h"
#include "sim/Axis.h"
#include "sim/Board.h"
#include "sim/MediaCanvas.h"

namespace boardsim {

void PrintChannel::ControlWritten(Board &board, DWORD control) {
    const DWORD previous = control_;
    control_ = control;
    const bool enable = control & boardproto::kChannelEnable;
    // Writes while already enabled change only control_, so the pause and flash bits apply
    // mid-pass without restarting it.
    if (enable && !(previous & boardproto::kChannelEnable)) {
        auto reg = [&](WORD offset) {
            return board.Stored(boardproto::ChannelRegister(static_cast<unsigned>(index_), offset));
        };
        address_ = static_cast<ULONGLONG>(reg(boardproto::kChannelAddress))
                   << boardproto::kChannelAddressShift;
        columns_ = reg(boardproto::kChannelGeometry1) & boardproto::kStatusPositionMask;
        start_ = static_cast<LONG>(reg(boardproto::kChannelGeometry2));
        recordBytes_ = (control >> boardproto::kChannelLengthShift) * 4;
        pitch_ = (control & boardproto::kChannelFactorMask) >> boardproto::kChannelFactorShift;
        if (pitch_ == 0) pitch_ = 1;
        reverse_ = control & boardproto::kChannelReverse;
        next_ = 0;
        // Zero columns or a zero record length never prints.
        printing_ = columns_ > 0 && recordBytes_ > 0;
    } else if (!enable) {
        printing_ = false;
    }
}

DWORD PrintChannel::Status() const {
    const DWORD left = (columns_ - next_) & boardproto::kStatusPositionMask;
    return printing_ ? left : (boardproto::kStatusIdle | left);
}

LONGLONG PrintChannel::ColumnPosition(DWORD record) const {
    // A reverse pass of 4 columns fires record 0 at column 3; with start 1000 and pitch 2 that is
    // position 994.
    const DWORD column = reverse_ ? columns_ - 1 - record : record;
    return start_ - static_cast<LONGLONG>(column) * pitch_;
}

void PrintChannel::Sweep(Board &board, const Axis &carriage, LONGLONG encoderOffset, ULONGLONG from,
                         ULONGLONG to, const std::function<LONG(ULONGLONG)> &media,
                         MediaCanvas &canvas) {
    if (!printing_ || (control_ & (boardproto::kChannelPause | boardproto::kChannelFlash))) return;
    if (carriage.Up() != reverse_) return; // the carriage runs the other way
    const LONGLONG before = carriage.PositionAt(from) + encoderOffset;
    while (next_ < columns_) {
        const LONGLONG column = ColumnPosition(next_);
        // A column the encoder is already at or past when the sweep starts ends the sweep without
        // firing.
        const bool ahead = reverse_ ? before < column : before > column;
        ULONGLONG when = 0;
        // TimeAt finds when the mechanical position reaches the column by `to`; if it has not yet,
        // a later sweep tries again.
        if (!ahead || !carriage.TimeAt(column - encoderOffset, to, &when)) return;
        record_.resize(recordBytes_);
        const size_t read = board.ReadMemory(
            address_ + static_cast<ULONGLONG>(next_) * recordBytes_, record_.data(), recordBytes_);
        const LONG y = media(when);
        if (next_ == 0) canvas.PassBegun(index_, reverse_, y);
        canvas.LandColumn(index_, record_.data(), read, static_cast<LONG>(column), y);
        ++next_;
    }
    printing_ = false;
}

} // namespace boardsim
