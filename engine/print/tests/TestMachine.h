// A machine for the test prints on the simulated board: two colours of one head with two channels
// each on two print cards, the carriage at home and the axes configured in plain counts.
#pragma once

#include "device/vodrak/LegacyDeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "records/PrintParam.h"
#include "sim/PrintCards.h"

#include <cstring>
#include <memory>

// Two colours of one head with two channels each, on two print cards; 128 nozzles a channel.
inline void TwoCardMachine(tag_PRINT_PARAM *p) {
    std::memset(p, 0, sizeof *p);
    p->xDpi = 720;
    p->yDpi = 600;
    p->colourCount = 2;
    p->headsPerColour = 1;
    p->rowsPerHead = 2;
    p->channelCount = 4;
    p->printCardCount = 2;
    p->channelColumnBits = 128;
    p->headRepeatCount = 1;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) p->channelMap[c][0][r] = 2 * c + r;
    p->channelXOffset[0][1][0] = 3; // channel 1, direction 0, speed index 0: three columns
    p->xTravel = 72000;
    p->carriageWindowHigh = ktx::kCarriageHome - 2000;
    p->rightAccelDistance = 300;
    p->leftAccelDistance = 300;
}


inline std::unique_ptr<tag_PRINT_PARAM> TwoCardMachine() {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    TwoCardMachine(p.get());
    return p;
}

// The print cards installed and enabled, the axes configured and running, the carriage at home;
// null when the board refused.
inline std::shared_ptr<boardsim::PrintCards> MachineOnBoard(boardsim::Board &board) {
    auto cards = boardsim::InstallPrintCards(board, {6, 1});
    SYS_SetHwConfig(6, 6, 1, 1, 0, 0);
    vodrak::AxisRecord axes{};
    for (int i = 0; i < 5; ++i) axes.xSpeeds[i] = axes.ySpeeds[i] = 20000 * (i + 1);
    axes.xPulsesPerUnit = axes.yPulsesPerUnit = 1.0f;
    axes.xSpeedFactor = axes.ySpeedFactor = 1;
    axes.yCorrection = 1.0f;
    if (SYS_EnableFilberCom(1) != 1 || MOV_UpdateConfig(&axes, 720) != 1 || MOV_EnableRun(1) != 1 ||
        MOV_SetXPosition(80000000) != 1)
        return nullptr;
    return cards;
}
