// The media canvas of the simulated board read back as a printed image: every drop is traced from
// the print card's column record bit that fired it to its head row and nozzle (the machine's
// channel map and its head wiring: bit 0 of a row's column is the row's last nozzle, or on heads
// whose rows are wired alternately the first nozzle of every other row), and from the
// carriage and media positions at which it fired to its place on the media (the row's X offset on
// the carriage, the nozzle's and the head's Y offsets). The result is compared with the planes of
// the job, and the first differences are told dot by dot.
#pragma once

#include "records/PrintParam.h"
#include "sim/MediaCanvas.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace systest {

// The head layout of a test machine: per colour `heads` heads of `rows` rows of `columnBits`
// nozzles, row r of head h of every colour `rowX[r] + headX[h]` columns from the carriage's
// reference (columns of the machine's X resolution, at which every job here prints), head h of
// colour c `colourY[c] + headY[h]` nozzle pitches further along the media.
struct HeadLayout {
    const char *name;
    int rows;
    int columnBits;
    std::vector<int> rowX;
    std::vector<int> colourY;
    bool alternateRows; // odd rows wired the other way (the Ricoh heads)
    int heads = 1;
    std::vector<int> headX{0};
    std::vector<int> headY{0};
};

// Where a job lies on the media: the image's home-side column at `homeColumn` (print encoder
// counts, `pitch` counts a column), its first line under the first nozzle at media position
// `mediaStart` (counts, `countsPerLine` a nozzle pitch, the media running towards lower counts).
struct Placement {
    int width = 0, lines = 0, planes = 0;
    LONG homeColumn = 0;
    LONG pitch = 1;
    LONG mediaStart = 0;
    int countsPerLine = 48;
    int passesPerBand = 1; // image lines per nozzle pitch
    int zeroLines = 0;     // blank lines the first pass starts with
    bool bottomUp = false; // the image's last line printed first
    int greyBits = 1;      // bits a nozzle takes in a column (its drop size)
    // Card groups printing in turn: a machine with a head set on each of `cardGroups` print
    // cards, each set a 1/cardGroups line further along the media, where card g prints the lines
    // x cardGroups + g.
    int cardGroups = 1;
};

// A job's planes: true where the processed job asks for a drop.
using Wanted = std::function<bool(int plane, int x, int line)>;

class CanvasCheck {
public:
    CanvasCheck(const HeadLayout &layout, const tag_PRINT_PARAM &p, const Placement &at)
        : layout_(layout), param_(p), at_(at), count_(size_t(at.planes) * at.width * at.lines, 0),
          size_(count_.size(), 0) {}

    // Traces every dot of the canvas; dots that do not fall on the image are kept as strays.
    void Trace(const std::vector<boardsim::Dot> &dots,
               const std::function<DWORD(const boardsim::Dot &)> &drops) {
        const int bits = layout_.columnBits;
        for (const boardsim::Dot &d : dots) {
            const DWORD n = drops(d);
            const int g = at_.greyBits;
            const int channel = ChannelOfRecord(d.channel, d.row / (bits * g));
            const int bit = d.row % (bits * g) / g;
            const int sizeBit = g - 1 - d.row % g; // the higher bit of a drop size comes first
            int colour = -1, head = -1, row = -1;
            for (int c = 0; c < at_.planes && colour < 0; ++c)
                for (int h = 0; h < layout_.heads; ++h)
                    for (int r = 0; r < layout_.rows; ++r)
                        if (param_.channelMap[c][h][r] == channel) colour = c, head = h, row = r;
            if (colour < 0) {
                Stray(d, n, "no head row is wired to it");
                continue;
            }
            const bool lastFirst = !(layout_.alternateRows && row % 2 == 1);
            const int nozzle = row + layout_.rows * (lastFirst ? bits - 1 - bit : bit);
            fired_[{colour, head}].insert(nozzle);
            const LONG mark =
                d.x + (layout_.rowX[size_t(row)] + layout_.headX[size_t(head)]) * at_.pitch;
            const LONG fromHome = at_.homeColumn - mark;
            const LONG travel = at_.mediaStart - d.y;
            if (fromHome % at_.pitch != 0 ||
                (travel * at_.passesPerBand) % at_.countsPerLine != 0) {
                Stray(d, n, "between columns or lines");
                continue;
            }
            const int x = at_.width - 1 - int(fromHome / at_.pitch);
            int line = int(travel * at_.passesPerBand / at_.countsPerLine) +
                       nozzle * at_.passesPerBand +
                       (layout_.colourY[size_t(colour)] + layout_.headY[size_t(head)]) *
                           at_.passesPerBand -
                       at_.zeroLines;
            line = line * at_.cardGroups + (at_.cardGroups > 1 ? d.channel : 0);
            if (at_.bottomUp) line = at_.lines - 1 - line;
            if (x < 0 || x >= at_.width || line < 0 || line >= at_.lines) {
                char where[96];
                std::snprintf(where, sizeof where, "outside the image at x %d line %d", x, line);
                Stray(d, n, where, colour);
                continue;
            }
            const size_t at = (size_t(colour) * at_.lines + line) * at_.width + x;
            count_[at] += n;
            size_[at] |= BYTE(1u << sizeBit);
            origin_[at] = d;
            nozzleOf_[at] = nozzle;
        }
    }

    // Every pixel the job asks for holds exactly one drop, every other pixel none, and no drop
    // fell off the image. The text tells the first differences; empty when all is well.
    std::string Compare(const Wanted &wanted, size_t tell = 12) const {
        std::string text;
        for (size_t i = 0; i < strays_.size() && i < tell / 2; ++i)
            text += "  " + strays_[i] + "\n";
        size_t told = 0, lost = 0, doubled = 0, extra = 0;
        auto tellOne = [&](const char *what, int plane, int x, int line, DWORD n) {
            if (told++ >= tell) return;
            char s[200];
            std::snprintf(s, sizeof s, "  %s: colour %d x %d line %d holds %u drops", what, plane,
                          x, line, unsigned(n));
            text += s;
            auto it = origin_.find((size_t(plane) * at_.lines + line) * at_.width + x);
            if (it != origin_.end()) {
                std::snprintf(
                    s, sizeof s, " (last fired by card %d bit %d at carriage %ld media %ld)",
                    it->second.channel, it->second.row, long(it->second.x), long(it->second.y));
                text += s;
            }
            text += "\n";
        };
        for (int plane = 0; plane < at_.planes; ++plane)
            for (int line = 0; line < at_.lines; ++line)
                for (int x = 0; x < at_.width; ++x) {
                    const DWORD n = count_[(size_t(plane) * at_.lines + line) * at_.width + x];
                    const bool want = wanted(plane, x, line);
                    if (want && n == 0) ++lost, tellOne("missing", plane, x, line, n);
                    if (n > 1) ++doubled, tellOne("printed more than once", plane, x, line, n);
                    if (!want && n > 0) ++extra, tellOne("not in the job", plane, x, line, n);
                }
        if (text.empty()) return text;
        char head[160];
        std::snprintf(
            head, sizeof head,
            "%zu dots missing, %zu printed more than once, %zu not in the job, %zu off the "
            "image:\n",
            lost, doubled, extra, strays_.size());
        return head + text;
    }

    // For jobs of several bits a pixel: every pixel holds exactly the drop size `size` gives,
    // each of its bits fired once, and no drop fell off the image. The text tells the first
    // differences; empty when all is well.
    std::string CompareSizes(const std::function<int(int plane, int x, int line)> &size) const {
        std::string text;
        for (size_t i = 0; i < strays_.size() && i < 3; ++i)
            text += "  " + strays_[i] + "\n";
        size_t wrong = 0;
        for (int plane = 0; plane < at_.planes; ++plane)
            for (int line = 0; line < at_.lines; ++line)
                for (int x = 0; x < at_.width; ++x) {
                    const int want = size(plane, x, line), got = SizeAt(plane, x, line);
                    const DWORD n = DropsAt(plane, x, line);
                    if (got == want && n == DWORD(std::popcount(unsigned(want)))) continue;
                    if (wrong++ >= 6) continue;
                    char s[160];
                    std::snprintf(s, sizeof s,
                                  "  colour %d x %d line %d: size %d of %u drops for size %d\n",
                                  plane, x, line, got, unsigned(n), want);
                    text += s;
                }
        if (text.empty()) return text;
        return std::to_string(wrong) + " pixels of the wrong size, " +
               std::to_string(strays_.size()) + " drops off the image:\n" + text;
    }

    // The drops traced to a pixel.
    DWORD DropsAt(int plane, int x, int line) const {
        return count_[(size_t(plane) * at_.lines + line) * at_.width + x];
    }

    // The media travel (counts from the start) at which the drop of a pixel fired; -1 without
    // one.
    LONG TravelAt(int plane, int x, int line) const {
        auto it = origin_.find((size_t(plane) * at_.lines + line) * at_.width + x);
        return it == origin_.end() ? -1 : at_.mediaStart - it->second.y;
    }

    // The drop size bits fired at a pixel (with one bit a nozzle: 1 when it holds a drop).
    int SizeAt(int plane, int x, int line) const {
        return size_[(size_t(plane) * at_.lines + line) * at_.width + x];
    }

    // The drops that fell off the image, told.
    const std::vector<std::string> &Strays() const { return strays_; }

    // The head nozzle that fired the drop of a pixel; -1 without one.
    int NozzleAt(int plane, int x, int line) const {
        auto it = nozzleOf_.find((size_t(plane) * at_.lines + line) * at_.width + x);
        return it == nozzleOf_.end() ? -1 : it->second;
    }

    // The nozzles of a head that fired at least one drop (head nozzle numbers, from 0).
    std::set<int> NozzlesFired(int colour, int head) const {
        auto it = fired_.find({colour, head});
        return it == fired_.end() ? std::set<int>{} : it->second;
    }

    ULONGLONG Traced() const {
        ULONGLONG sum = 0;
        for (DWORD n : count_)
            sum += n;
        return sum;
    }

private:
    // A print card's column record holds the card's wired channels in channel order, one after
    // the other (the card's column length counts only those); the machine's channels are shared
    // out evenly over its cards. -1 past the card's last wired channel.
    int ChannelOfRecord(int card, int index) const {
        const int cards = std::max(param_.printCardCount, 1);
        const int perCard = std::max(param_.channelCount / cards, 1);
        std::set<int> wired;
        for (int c = 0; c < at_.planes; ++c)
            for (int h = 0; h < layout_.heads; ++h)
                for (int r = 0; r < layout_.rows; ++r) {
                    const int ch = param_.channelMap[c][h][r];
                    if (ch >= card * perCard && ch < (card + 1) * perCard) wired.insert(ch);
                }
        if (index < 0 || size_t(index) >= wired.size()) return -1;
        return *std::next(wired.begin(), index);
    }

    void Stray(const boardsim::Dot &d, DWORD n, const char *why, int colour = -1) {
        char s[200];
        std::snprintf(s, sizeof s,
                      "%u drops of card %d bit %d (colour %d) at carriage %ld media %ld: %s",
                      unsigned(n), d.channel, d.row, colour, long(d.x), long(d.y), why);
        strays_.push_back(s);
    }

    const HeadLayout &layout_;
    const tag_PRINT_PARAM &param_;
    Placement at_;
    std::vector<DWORD> count_; // drops, one a fired size bit
    std::vector<BYTE> size_;
    std::map<size_t, boardsim::Dot> origin_;
    std::map<size_t, int> nozzleOf_;
    std::map<std::pair<int, int>, std::set<int>> fired_; // (colour, head): nozzles
    std::vector<std::string> strays_;
};

} // namespace systest
