/*
 * Writes the selected calibration charts in a fixed order and returns the names of the files whose
 * writer returned FALSE. The small wrappers fix the bits-per-pixel or variant argument, so that
 * every step fits one function-pointer type.
 */
#include "editors/common/CalibCharts.h"

namespace editcommon {

namespace {

BOOL NozzleStatus2(const ChartSettings &s, const std::string &f) {
    return WriteNozzleStatusChart(s, f, 2);
}
BOOL NozzleStatus1(const ChartSettings &s, const std::string &f) {
    return WriteNozzleStatusChart(s, f, 1);
}
BOOL XRegistration1(const ChartSettings &s, const std::string &f) {
    return WriteXRegistrationChart(s, f, 1);
}
BOOL XRegistration0(const ChartSettings &s, const std::string &f) {
    return WriteXRegistrationChart(s, f, 0);
}
BOOL Stripes(const ChartSettings &, const std::string &f) { return WriteStripeBitmap(f); }

} // namespace

std::vector<std::string> GenerateCharts(const ChartSettings &s, const std::string &folder,
                                        const ChartSelection &selection) {
    struct Step {
        BOOL wanted;
        const char *name;
        BOOL (*write)(const ChartSettings &, const std::string &);
    };
    // The nozzle status and X registration flags each select two entries. The stripe bitmap has no
    // flag, so every run writes it.
    const Step steps[] = {
        {selection.nozzleStatus, "APStatus-G.adj", NozzleStatus2},
        {selection.xRegistration, "APCLROT-1.adj", XRegistration1},
        {selection.nozzleStatus, "APStatus.adj", NozzleStatus1},
        {selection.xRegistration, "APCLROT-0.adj", XRegistration0},
        {selection.yRegistration, "APPhYDirOff.adj", WriteYRegistrationChart},
        {selection.bidirectional, "APRETDIV.adj", WriteBidirectionalChart},
        {selection.step, "APStpLine.adj", WriteStepChart},
        {selection.vertical, "VerticalStp.adj", WriteVerticalChart},
        {TRUE, "text.bmp", Stripes},
        {selection.fancyStatus, "APStatus-F.adj", WriteFancyStatusChart},
    };
    std::vector<std::string> failed;
    // A failed step does not stop the later ones. Each failed entry adds its own file name, so one
    // flag can add two names.
    for (const Step &step : steps)
        if (step.wanted && !step.write(s, folder)) failed.push_back(step.name);
    return failed;
}

} // namespace editcommon
