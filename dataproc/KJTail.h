// The KJ tail data: the KJ heads place every nozzle row at an X offset of its own, so a converted
// column holds bits of several image columns. A partial X copy of the first n image columns must
// take only their bits: the tail block is an all-set image of n columns put through the KJ
// converter, normal and mirrored, and a partial copy's columns are ANDed with it.
#pragma once

#include "dataproc/RowConvert.h"
#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

class KJTailMask {
public:
    // Builds both blocks for the first `columns` output columns of a job (its bits, X step, KJ
    // offsets and window), columns `stride` bytes apart. Nothing for no columns or no KJ type.
    void InitMutliTailDataMask(const ConvertJob &job, int headType, int columns, int stride);
    void Release();
    bool Built() const { return !m_block[0].empty(); }
    // Converted columns the tail covers: the columns and the largest KJ offset.
    int Columns() const { return m_columns; }
    // Column c of the normal (mirror false) or the mirrored block.
    const BYTE *Column(bool mirror, int c) const;

private:
    std::vector<BYTE> m_block[2];
    int m_columns = 0;
    int m_stride = 0;
};

} // namespace tarnix
