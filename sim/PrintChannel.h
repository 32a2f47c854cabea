// One print channel of the simulated board: it fires the column records of a pass armed in image
// memory as the print encoder passes their positions, and lands every set bit on the canvas.
//
// A pass is set by the channel's registers when the print enable rises: the data address (128-byte
// units), the column count (first geometry word), the position of the first column (second
// geometry word, in print encoder counts), the column record length (control bits 16..31 times 4
// bytes) and the column pitch (the resolution factor in control bits 8..14, encoder counts per
// column; 0 counts as 1). Columns lie at start - k x pitch for k = 0 .. count - 1. A forward pass
// fires record k at column k while the carriage runs down (counts fall); a reverse pass (control
// bit 0x8) runs up and fires record k at column count - 1 - k, so that the data of a reverse pass
// is stored last column first. A column fires when the encoder reaches it in the pass's
// direction; a paused or flash-printing channel fires nothing.
//
// The status word's position field is the number of columns still to fire, as the host's start
// handshake and stall detection read it.
#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <vector>

namespace boardsim {

class Axis;
class Board;
class MediaCanvas;

class PrintChannel {
public:
    explicit PrintChannel(int index) : index_(index) {}

    // A write of the control word (the value already stored).
    void ControlWritten(Board &board, DWORD control);
    DWORD Status() const;
    bool Printing() const { return printing_; }

    // Fires what the carriage passed from time `from` to `to`: `carriage` moves the print encoder
    // (which reads its mechanical position plus `encoderOffset`), `media` gives the media position.
    void Sweep(Board &board, const Axis &carriage, LONGLONG encoderOffset, ULONGLONG from,
               ULONGLONG to, const std::function<LONG(ULONGLONG)> &media, MediaCanvas &canvas);

private:
    LONGLONG ColumnPosition(DWORD record) const;

    const int index_;
    DWORD control_ = 0;
    bool printing_ = false;
    ULONGLONG address_ = 0;
    DWORD columns_ = 0;
    LONGLONG start_ = 0;
    DWORD pitch_ = 1;
    DWORD recordBytes_ = 0;
    bool reverse_ = false;
    DWORD next_ = 0; // the next record to fire
    std::vector<BYTE> record_; // the record being fired, kept from column to column
};

} // namespace boardsim
