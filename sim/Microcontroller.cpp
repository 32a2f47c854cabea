/*
 * Models a board microcontroller one word at a time. Exchange is a state machine over frame_: each
 * host word either advances the frame in progress or, when no frame is open, counts as a
 * synchronisation word or a frame header. A read frame is header, address, its data words answered
 * from memory, then a check exchange. A write frame is header, address, data words, check word and
 * a closing zero. An execute frame is the header twice, then a zero. check_ keeps the frame's
 * running XOR, and Words and SetWords reach memory directly without touching the frame state.
 */
#include "sim/Microcontroller.h"

#include "device/protocol/BoardProtocol.h"

namespace boardsim {

using namespace boardproto;

// Memory covers every 16-bit address, and the WORD casts on address plus offset wrap: a frame at
// 0xFFFF with two words touches 0xFFFF, then 0x0000.
Microcontroller::Microcontroller() : memory_(0x10000, 0) {}

// A word that does not fit the frame in progress ends it; the synchronisation word is answered
// outside frames only, so a host that lost a frame gets back into step by synchronising again.
WORD Microcontroller::Exchange(WORD word) {
    switch (frame_) {
    case Frame::None:
        break;
    case Frame::ReadAddress:
        address_ = word;
        check_ = header_;
        done_ = 0;
        frame_ = Frame::ReadData;
        return 0;
    case Frame::ReadData: {
        WORD value = memory_[static_cast<WORD>(address_ + done_)];
        check_ ^= value;
        if (++done_ == count_) frame_ = Frame::ReadCheck;
        return value;
    }
    case Frame::ReadCheck: {
        frame_ = Frame::None;
        // The host's check word covers the header and address; a wrong one gets a wrong answer.
        const bool good = word == static_cast<WORD>(header_ ^ address_) && !badCheck_;
        return good ? check_ : static_cast<WORD>(~check_);
    }
    case Frame::WriteAddress:
        address_ = word;
        check_ = static_cast<WORD>(header_ ^ word);
        pending_.clear();
        frame_ = Frame::WriteData;
        return 0;
    case Frame::WriteData:
        pending_.push_back(word);
        check_ ^= word;
        if (static_cast<int>(pending_.size()) == count_) frame_ = Frame::WriteCheck;
        return 0;
    case Frame::WriteCheck:
        // A wrong check drops the data, but the frame still waits for its end word, which then
        // goes unacknowledged.
        checkOk_ = word == check_;
        if (checkOk_)
            for (size_t i = 0; i < pending_.size(); ++i)
                memory_[static_cast<WORD>(address_ + i)] = pending_[i];
        frame_ = Frame::WriteEnd;
        return 0;
    case Frame::WriteEnd:
        frame_ = Frame::None;
        return word == 0 && checkOk_ && !noAck_ ? kMcAck : 0;
    case Frame::ExecuteAgain:
        frame_ = word == header_ ? Frame::ExecuteEnd : Frame::None;
        return 0;
    case Frame::ExecuteEnd:
        frame_ = Frame::None;
        if (word != 0 || noAck_) return 0;
        executed_.push_back((header_ & kMcCountMask) + 1);
        return kMcAck;
    }

    // A negative busy_ is never counted down, so the answer is busy for ever; SetBusy(2) gives
    // busy, busy, then ready.
    if (word == kMcSync) {
        if (busy_ == 0) return kMcReady;
        if (busy_ > 0) --busy_;
        return kMcBusy;
    }
    const WORD kind = word & kMcFrameMask;
    header_ = word;
    // A zero count field means one data word.
    count_ = (word & kMcCountMask) + 1;
    if (kind == kMcReadHeader && count_ <= kMcMaxWords)
        frame_ = Frame::ReadAddress;
    else if (kind == kMcWriteHeader && count_ <= kMcMaxWords)
        frame_ = Frame::WriteAddress;
    else if (kind == kMcExecuteHeader)
        frame_ = Frame::ExecuteAgain;
    return 0;
}

std::vector<WORD> Microcontroller::Words(WORD address, size_t count) const {
    std::vector<WORD> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = memory_[static_cast<WORD>(address + i)];
    return out;
}

void Microcontroller::SetWords(WORD address, const std::vector<WORD> &words) {
    for (size_t i = 0; i < words.size(); ++i)
        memory_[static_cast<WORD>(address + i)] = words[i];
}

} // namespace boardsim
