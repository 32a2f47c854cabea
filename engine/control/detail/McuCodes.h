// Conversions of the head voltage and temperature tables into what the head-board
// microcontrollers take.
#pragma once

#include "records/PrintParam.h"

#include <algorithm>
#include <cmath>

namespace ktx::detail {

// The value of a per-channel table; channels past the 256 of the tables read as 0.
inline FLOAT ChannelValue(const FLOAT (&table)[kMaxChannels], int channel) {
    return channel >= 0 && channel < kMaxChannels ? table[channel] : 0.0f;
}

// A temperature code: 24.0 to 28.0 degrees in steps of 0.1 as 0..40.
inline BYTE TemperatureCode(FLOAT degrees) {
    if (!std::isfinite(degrees)) return 0;
    const float scaled = std::clamp((degrees + 0.05f - 24.0f) * 10.0f, -1.0f, 41.0f);
    const int code = static_cast<int>(scaled);
    return static_cast<BYTE>(std::clamp(code, 0, 40));
}

// A signed voltage code: tenths of a volt, -127..127.
inline signed char VoltageCode(FLOAT volts) {
    if (!std::isfinite(volts)) return 0;
    return static_cast<signed char>(static_cast<int>(std::clamp(volts * 10.0f, -127.0f, 127.0f)));
}

} // namespace ktx::detail
