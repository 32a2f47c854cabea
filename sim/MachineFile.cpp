/*
 * Reads and writes the machine file through the platform's profile calls and puts the described
 * machine on a board. ReadMachineFile works on a copy of the given description, overwrites only
 * the keys that are present, and hands the copy back only when every present value parsed. A
 * section holding at least one key sets its part's has-flag. WriteMachineFile writes the same
 * sections and keys, so what it writes can be read back. BuildMachine installs the print cards
 * first, then sets the axes, head-height unit, capping station and media on the board's machine.
 */
#include "sim/MachineFile.h"

#include "platform/Profile.h"
#include "sim/Board.h"
#include "sim/Machine.h"
#include "sim/PrintCards.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace boardsim {

namespace {

// One file's values: a key that is missing keeps the value given; one that is not a number
// fails the read.
class Reader {
public:
    explicit Reader(const std::string &path) : m_path(path) {}

    // Asks with a null key, which lists the section's key names. A section that exists but holds
    // no keys therefore counts as missing.
    bool Has(const char *section) const {
        char names[4096];
        const DWORD n =
            GetPrivateProfileString(section, nullptr, "", names, sizeof names, m_path.c_str());
        return n > 0;
    }

    // Base 0 in strtoll takes decimal, 0x hexadecimal and a leading 0 as octal: "0x10" gives 16,
    // and "12abc" fails because end stops at 'a'. Out-of-range text fails through errno.
    template <class T> void Int(const char *section, const char *key, T &value) {
        const std::string text = Text(section, key);
        if (text.empty()) return;
        // strtoll sets errno only on an error, so a stale value left from earlier would fail a
        // good number.
        errno = 0;
        char *end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 0);
        if (errno != 0 || end == text.c_str() || *end != '\0') {
            m_ok = false;
            return;
        }
        value = static_cast<T>(v);
    }

    // Trailing text fails the read just as in Int, so "1.5mm" is rejected.
    void Real(const char *section, const char *key, double &value) {
        const std::string text = Text(section, key);
        if (text.empty()) return;
        char *end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') {
            m_ok = false;
            return;
        }
        value = v;
    }

    // Goes through Int with the current value as the default, so a missing key keeps it. Any
    // nonzero number counts as true, so 2 reads as true.
    void Flag(const char *section, const char *key, bool &value) {
        int v = value ? 1 : 0;
        Int(section, key, v);
        value = v != 0;
    }

    bool Ok() const { return m_ok; }

private:
    // The empty default makes a missing key and an empty value look alike; both keep the caller's
    // value. Values longer than the buffer come back cut short.
    std::string Text(const char *section, const char *key) const {
        char value[256];
        GetPrivateProfileString(section, key, "", value, sizeof value, m_path.c_str());
        return value;
    }

    std::string m_path;
    // Once false it stays false; later keys are still read, but the whole read fails.
    bool m_ok = true;
};

const char *const kAxisSections[3] = {"Axis0", "Axis1", "Axis2"};

} // namespace

bool ReadMachineFile(const std::string &path, MachineDescription &out) {
    // The profile call falls back to its default when the file is absent, so without this check a
    // missing file would read as an empty one and succeed.
    if (FILE *f = std::fopen(path.c_str(), "rb"))
        std::fclose(f);
    else
        return false;
    Reader r(path);
    // Works on a copy so that a failed read leaves out untouched.
    MachineDescription m = out;
    // Goes through an int because Int parses into integer types; the number is then cast straight
    // to the speed enumeration.
    int speed = static_cast<int>(m.speed);
    r.Int("Board", "Speed", speed);
    m.speed = static_cast<plat::UsbSpeed>(speed);
    r.Int("Cards", "Type", m.cardType);
    r.Int("Cards", "DriverType", m.driverType);
    r.Int("Cards", "Linked", m.linkedCards);
    r.Int("Cards", "Drivers", m.drivers);
    r.Int("Cards", "DriverId", m.driverId);
    r.Int("Cards", "DriverVersion", m.driverVersion);
    for (size_t i = 0; i < 3; ++i) {
        const char *s = kAxisSections[i];
        if (!r.Has(s)) continue;
        AxisMechanics &a = m.axis[i];
        m.hasAxis[i] = true;
        r.Real(s, "CountsPerPulse", a.countsPerPulse);
        r.Int(s, "Position", a.position);
        r.Int(s, "LowLimit", a.lowLimit);
        r.Int(s, "HighLimit", a.highLimit);
        r.Int(s, "ZeroFrom", a.zeroFrom);
        r.Int(s, "ZeroTo", a.zeroTo);
    }
    if (r.Has("HeadHeight")) {
        HeadHeightMechanics &h = m.headHeight;
        m.hasHeadHeight = true;
        r.Real("HeadHeight", "CountsPerPulse", h.countsPerPulse);
        r.Int("HeadHeight", "Position", h.position);
        r.Int("HeadHeight", "UpperLimit", h.upperLimit);
        r.Int("HeadHeight", "ZeroFrom", h.zeroFrom);
        r.Int("HeadHeight", "ZeroTo", h.zeroTo);
        r.Int("HeadHeight", "LowerLimit", h.lowerLimit);
        r.Int("HeadHeight", "Media", h.media);
    }
    if (r.Has("Capping")) {
        m.hasCapping = true;
        r.Int("Capping", "TravelMs", m.capping.travelMs);
        r.Flag("Capping", "CleanerDriven", m.capping.cleanerDriven);
    }
    if (r.Has("Media")) {
        m.hasMedia = true;
        r.Int("Media", "From", m.mediaFrom);
        r.Int("Media", "To", m.mediaTo);
    }
    // Only a read where every value parsed replaces the caller's description.
    if (!r.Ok()) return false;
    out = m;
    return true;
}

bool WriteMachineFile(const std::string &path, const MachineDescription &m) {
    std::ostringstream o;
    // Seventeen significant digits let a double such as CountsPerPulse read back as the same
    // value.
    o.precision(17);
    o << "; The machine behind the simulated board (written by the build).\n";
    o << "[Board]\nSpeed=" << static_cast<int>(m.speed) << "\n";
    o << "[Cards]\nType=" << m.cardType << "\nDriverType=" << m.driverType
      << "\nLinked=" << m.linkedCards << "\nDrivers=" << m.drivers << "\nDriverId=" << m.driverId
      << "\nDriverVersion=" << m.driverVersion << "\n";
    for (size_t i = 0; i < 3; ++i) {
        if (!m.hasAxis[i]) continue;
        const AxisMechanics &a = m.axis[i];
        o << "[" << kAxisSections[i] << "]\nCountsPerPulse=" << a.countsPerPulse
          << "\nPosition=" << a.position << "\nLowLimit=" << a.lowLimit
          << "\nHighLimit=" << a.highLimit << "\nZeroFrom=" << a.zeroFrom << "\nZeroTo=" << a.zeroTo
          << "\n";
    }
    if (m.hasHeadHeight) {
        const HeadHeightMechanics &h = m.headHeight;
        o << "[HeadHeight]\nCountsPerPulse=" << h.countsPerPulse << "\nPosition=" << h.position
          << "\nUpperLimit=" << h.upperLimit << "\nZeroFrom=" << h.zeroFrom
          << "\nZeroTo=" << h.zeroTo << "\nLowerLimit=" << h.lowerLimit << "\nMedia=" << h.media
          << "\n";
    }
    if (m.hasCapping)
        o << "[Capping]\nTravelMs=" << m.capping.travelMs
          << "\nCleanerDriven=" << (m.capping.cleanerDriven ? 1 : 0) << "\n";
    if (m.hasMedia) o << "[Media]\nFrom=" << m.mediaFrom << "\nTo=" << m.mediaTo << "\n";
    // trunc replaces any earlier file. Checking fail after close also catches a failed open or a
    // failed write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << o.str();
    file.close();
    return !file.fail();
}

std::shared_ptr<PrintCards> BuildMachine(Board &board, const MachineDescription &m) {
    auto cards = InstallPrintCards(board, {m.cardType, m.driverType}, m.linkedCards);
    // Only cards in the linkedCards mask get head-driver boards, at most PrintCards::kDrivers
    // each. With Drivers=2 and DriverId=0x1000, boards 0 and 1 get 0x1000 and 0x1001 in
    // information word 0.
    for (int card = 0; card < static_cast<int>(boardproto::kCardCount); ++card) {
        if (!(m.linkedCards & (1u << card))) continue;
        for (int d = 0; d < m.drivers && d < PrintCards::kDrivers; ++d) {
            cards->SetDriverLinked(card, d, true);
            cards->SetDriverInfo(card, d, 0, m.driverId + static_cast<DWORD>(d));
            cards->SetDriverInfo(card, d, 31, m.driverVersion);
        }
    }
    Machine &machine = board.GetMachine();
    for (size_t i = 0; i < 3; ++i)
        if (m.hasAxis[i]) machine.SetAxis(static_cast<int>(i), m.axis[i]);
    if (m.hasHeadHeight) machine.SetHeadHeight(m.headHeight);
    if (m.hasCapping) machine.InstallCappingStation(m.capping);
    // Per the machine's own comment, From equal to To takes the media away rather than laying any.
    if (m.hasMedia) machine.LayMedia(m.mediaFrom, m.mediaTo);
    return cards;
}

} // namespace boardsim
