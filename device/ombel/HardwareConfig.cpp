// The hardware configuration: the model, main card, card and driver types and the configuration
// flags, set directly or from the built-in table of hardware types.
#include "device/ombel/DeviceApi.h"
#include "device/ombel/detail/Cards.h"

#include <iterator>

namespace ombel {

namespace {

struct HwType {
    int model, mainCardType, cardType, driverType;
};

constexpr HwType kHwTypes[] = {
    {10, 6, 6, 1},  {11, 6, 6, 2},   {2, 6, 5, 0},   {13, 6, 8, 0},  {12, 6, 1, 0},  {14, 6, 10, 0},
    {10, 6, 12, 1}, {14, 6, 12, 3},  {15, 6, 13, 0}, {13, 6, 14, 0}, {16, 6, 12, 4}, {17, 6, 12, 5},
    {14, 6, 6, 3},  {18, 6, 12, 6},  {16, 6, 6, 4},  {19, 6, 12, 7}, {20, 6, 15, 8}, {13, 6, 12, 9},
    {22, 6, 6, 10}, {19, 6, 12, 11}, {13, 6, 6, 9},
};
static_assert(std::size(kHwTypes) == 21);

} // namespace

} // namespace ombel

using namespace ombel;

void SYS_SetHwDrvIndex(INT mainCardType, INT cardType, INT driverType, INT model, UINT flags) {
    Guard guard(Mod().cardLock);
    Mod().hw = HwConfig{model, mainCardType, cardType, driverType, flags};
}

INT SYS_SetHwDrvType(UINT row, INT flags) {
    if (row >= std::size(kHwTypes)) return 0;
    const HwType &t = kHwTypes[row];
    SYS_SetHwDrvIndex(t.mainCardType, t.cardType, t.driverType, t.model, static_cast<UINT>(flags));
    return 1;
}

INT CTL_GetHwCardType(INT *mainCardType, INT *cardType, INT *driverType) {
    const HwConfig hw = Config();
    if (mainCardType) *mainCardType = hw.mainCardType;
    if (cardType) *cardType = hw.cardType;
    if (driverType) *driverType = hw.driverType;
    return 1;
}

INT CTL_GetMovDrvMaxCount() {
    return DriversPerCard();
}
