// The masks every nozzle line of a pass goes through after it is copied into its channel slot, its
// ink volume corrected (InkVolCtl) and its white or varnish mask applied (SpotLayers), and before
// it is converted: feathering, the pass mask, a custom mask and the over-jet of stacked heads. This
// class leaves every line as it is; the processing steps that build those masks derive from it
// and act on the line in place.
#pragma once

#include "platform/WinTypes.h"

namespace tarnix {

// One nozzle line of a pass, as the masks see it.
struct NozzleLine {
    BYTE *data = nullptr; // the line's copy in the slot; masks change it in place
    int bytes = 0;
    int imageLine = 0;  // job line the nozzle prints
    int colour = 0, head = 0, row = 0;
    int nozzle = 0;     // nozzle of the head
    int windowRow = 0;  // position in the colour's window
    int stage = 0;      // layer stage of the window position
    int phase = 0;      // sub-line phase of the pass (pass mod Y pass count)
    unsigned pass = 0;
    int overJet = 0;    // over-jet distance: minus the nozzles before a stacked head's window
    int direction = 0;
    // Where a mask keeps the unmasked line (a scratch of the filling thread's own, at least the
    // ink volume control's saved-line size); null: the ink volume control's own.
    BYTE *saved = nullptr;
    int savedBytes = 0;
};

class PassMasks {
public:
    virtual ~PassMasks() = default;
    // A new pass starts; the random shift moves the pass mask from pass to pass.
    virtual void BeginPass(unsigned /*pass*/, int /*randomShift*/) {}
    // True when the job's pass mask is built: it then takes the place of the feather.
    virtual bool PassMaskOn() const { return false; }
    virtual void FeatherProc(NozzleLine &) {}
    virtual void MaskPrintData(NozzleLine &, int /*randomShift*/) {}
    virtual void OemCustomMask(NozzleLine &) {}
    virtual void OverJetProc(NozzleLine &) {}
};

} // namespace tarnix
