// The default machine of the simulated printer: a UV flatbed of five Ricoh heads (C, M, Y, K and
// white, four rows of 32 nozzles each) on one print card, with a head-height unit, a capping
// station and a media sensor. Its definition is the set of files the application finds in its
// program folder (parameters, head configuration, waveform, ink names, error texts, OEM settings,
// ink configuration, print modes, media and layouts), written by the application's and the
// editors' own writers, and the machine file that gives the simulated board the same machine.
#pragma once

#include "editors/common/PrintHeadCfg.h"
#include "records/PrintParam.h"
#include "sim/MachineFile.h"
#include "sim/flatbed/SimFlatbed.h"

#include <string>

class CTELQOager;

namespace zira::machine {

// The heads: one a colour, each of kRows rows of kNozzlesPerRow nozzles; print channel
// c x kRows + r drives row r of colour c.
inline constexpr int kColours = 5; // C, M, Y, K, white
inline constexpr int kRows = 4;
inline constexpr int kNozzlesPerRow = 32;
// Where the rows of a head fire, in columns at 720 dpi.
inline constexpr int kRowColumn[kRows] = {0, 2, 5, 7};

// The head configuration: header and its one record, as the head configuration editor keeps them.
void HeadConfiguration(::CTELQOager &configuration);

// The printer parameters: the engine's defaults, the head configuration of the file applied with
// its defaults as the application applies it, then the machine's motion, head height, flash and
// voltage settings. False when the head configuration file cannot be read.
bool Parameters(tag_PRINT_PARAM &p, const std::string &headConfigFile);

// The simulated board's machine for the parameters.
boardsim::MachineDescription Board(const tag_PRINT_PARAM &p);

// Writes the whole definition into the folder (created when missing). `cipherModule` is the path
// of the cipher module that enciphers the waveform file. False, with what failed in `error`,
// when a file cannot be written.
bool WriteDefinition(const std::string &folder, const std::string &cipherModule,
                     std::string *error);

// Mechanical positions of the simulated machine (encoder counts): those of the simulated flatbed.
using boardsim::flatbed::kHeadTop;
using boardsim::flatbed::kXHome;
using boardsim::flatbed::kYZero;

} // namespace zira::machine
