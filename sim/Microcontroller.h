// The microcontroller of a head-driver board or print card, as the host reaches it: one 16-bit
// word in, one 16-bit answer out. It keeps 65536 words of memory (a 16-bit word address) and runs
// the framed read, write and execute of the board's protocol, with a synchronisation word that
// tells whether it is ready. Faults: busy for a number of synchronisations (or for ever), a wrong
// check word on reads, a missing acknowledge on writes and executes.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace boardsim {

class Microcontroller {
public:
    Microcontroller();

    // One word exchange: the answer to `word`.
    WORD Exchange(WORD word);

    std::vector<WORD> Words(WORD address, size_t count) const;
    // No frame is in progress: the memory may change without a read seeing half of it.
    bool Idle() const { return frame_ == Frame::None; }
    void SetWords(WORD address, const std::vector<WORD> &words);
    // The commands executed, in order (1..32).
    const std::vector<int> &Executed() const { return executed_; }

    // Faults. `syncs` < 0: busy for ever.
    void SetBusy(int syncs) { busy_ = syncs; }
    void SetBadCheck(bool on) { badCheck_ = on; }
    void SetNoAck(bool on) { noAck_ = on; }

private:
    enum class Frame {
        None,
        ReadAddress,
        ReadData,
        ReadCheck,
        WriteAddress,
        WriteData,
        WriteCheck,
        WriteEnd,
        ExecuteAgain,
        ExecuteEnd
    };

    std::vector<WORD> memory_;
    std::vector<int> executed_;
    Frame frame_ = Frame::None;
    WORD header_ = 0;
    WORD address_ = 0;
    WORD check_ = 0; // the running XOR of the frame
    int count_ = 0;  // data words of the frame
    int done_ = 0;   // data words exchanged so far
    bool checkOk_ = false;
    std::vector<WORD> pending_; // write data until the check word has come
    int busy_ = 0;
    bool badCheck_ = false;
    bool noAck_ = false;
};

} // namespace boardsim
