// The Y-encoder deviation check: the media travel the encoder counted against the steps the print
// manager commanded, turned into a correction factor for the next step.
#include "engine/print/KTX.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "engine/control/detail/Machine.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using ktx::detail::Info;
using ktx::detail::Param;

namespace {

constexpr const char *kYEncoderTimeOut = "Y Encoder Process Time Out!";
// Second option word, bit 11: the Y-encoder check is on; an operator who gives up on a media
// axis that does not come to rest switches it off.
constexpr UINT32 kOpt2YEncoderCheck = 0x800;
// Part of the deviation corrected on one step, and the largest correction believed.
constexpr double kCorrectionGain = 1.3;
constexpr double kCorrectionLimit = 0.1;

int TraceValue(double v) {
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

float CKTX::ProPaperAdvLen(int step) {
    while (!MOV_WaitUntilYStop()) {
        if (AfxMessageBox(kYEncoderTimeOut, MB_RETRYCANCEL | MB_ICONQUESTION) != IDRETRY) {
            Param().options2 &= ~kOpt2YEncoderCheck;
            return 1.0f;
        }
    }
    Low_ReCountYML();
    double correction = 0.0;
    if (m_yAdvResetPending) {
        m_yAdvResetPending = 0;
        m_yAdvCommanded = 0;
    } else {
        const double scale = Param().yEncoderScale;
        m_yRecountLock.Lock();
        const INT32 travelCounts = Info().yRecountTotal;
        m_yRecountLock.Unlock();
        // The encoder factor: media units (1/48 dot) per encoder count.
        if (step != 0 && std::isfinite(scale) && scale > 0.0) {
            const double real = travelCounts / scale;
            const double deviation = real - static_cast<double>(m_yAdvCommanded);
            correction = deviation * kCorrectionGain / step;
            if (!std::isfinite(correction) || std::fabs(correction) > kCorrectionLimit) {
                char text[96];
                std::snprintf(text, sizeof text, "Y向编码误差较大 INSOFF=%d,REAL ML=%d",
                              TraceValue(deviation), TraceValue(real));
                SYS_ErrorTrace(2, text);
                SendMsgToUp(KTXN_Y_ENCODER, 1);
                correction = 0.0;
            }
        }
    }
    m_yAdvCommanded += step;
    return static_cast<float>(1.0 - correction);
}
