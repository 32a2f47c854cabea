// The OEM custom mask of a print mode: up to 16 masks, each chosen by a key, of A phases of B rows;
// a nozzle row at or beyond B prints nothing. The mode also brings its own media steps.
#pragma once

#include "records/PrtModeParam.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class OemMask {
public:
    OemMask() { ReleaseCustomMaskData(); }
    // Expands every mask of the definition to lines of lineBytes (rounded up to 4) bytes, each
    // source bit giving bits x xStep output bits; keeps the media steps times the X step.
    void InitOemCustomMask(const tag_PRTMODE_DESC &desc, int lineBytes, int bits, int xStep);
    void ReleaseCustomMaskData();

    // ANDs the line with row `row` of the phase's rows of the mask that `key` names; a row at or
    // beyond the rows of a phase clears the line; a key without a mask leaves it as it is.
    void OemCustomMask(BYTE *line, int bytes, int phase, int key, int row) const;

    int BaseStep() const { return m_baseStep; }
    const std::vector<int> &Steps() const { return m_steps; }
    int StepSum() const { return m_stepSum; }

private:
    struct Mask {
        int phases = 0, rowsPerPhase = 0;
        std::vector<BYTE> rows;
    };
    Mask m_masks[ktx::kOemMasks];
    int m_byKey[256];
    int m_lineBytes = 0;
    int m_baseStep = 0;
    int m_stepSum = 0;
    std::vector<int> m_steps;
};

} // namespace tarnix
