// The simulated printer as a process of its own, for a person who wants to see what a job prints:
// the board with the machine of the program folder's machine file, served at a local socket that
// ZIRA reaches with ZIRA_USB=simsock:<socket>. It starts in the boot loader, as the board a
// program gets with ZIRA_USB=sim does.
//
//     sim_printer [--speed N] <program folder> <socket> <canvas picture> [raster]
//
// --speed N runs the machine N times as fast as real time (its homing, moves and sweeps; N >= 1,
// decimals allowed), so that a job can be watched without waiting for the machine's own pace.
// It prints "sim_printer: listening <socket>" once it serves. SIGUSR1 prints "sim_printer: <n>
// drops in <p> passes" (all the media took so far), saves the media canvas as a PNG (one colour
// per ink) and prints "sim_printer: canvas <picture>" (or "... no canvas" when nothing was printed
// yet); given a raster print file, it then compares the media with it and prints
// "sim_printer: the media shows the raster: ..." or "sim_printer: the media differs from the
// raster: ..." with what differs. SIGTERM or SIGINT ends it.
#include "app/machine/CanvasCheck.h"
#include "app/machine/CanvasPicture.h"
#include "sim/Board.h"
#include "sim/Machine.h"
#include "sim/MachineFile.h"
#include "sim/SocketBackend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char **argv) {
    const char *program = argv[0];
    double speed = 1;
    bool usable = true;
    if (argc > 2 && std::strcmp(argv[1], "--speed") == 0) {
        char *end = nullptr;
        speed = std::strtod(argv[2], &end);
        usable = end != argv[2] && !*end && speed >= 1 && speed <= 1000;
        argv += 2;
        argc -= 2;
    }
    if (!usable || (argc != 4 && argc != 5)) {
        std::fprintf(stderr,
                     "usage: %s [--speed N] <program folder> <socket> <canvas picture> [raster]\n"
                     "  N: how many times as fast as real time the machine runs (1 to 1000)\n",
                     program);
        return 2;
    }
    // The signals are taken by sigwait below: blocked before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGTERM, SIGINT})
        sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    boardsim::MachineDescription machine;
    const std::string file = std::string(argv[1]) + "/" + boardsim::kMachineFileName;
    if (!boardsim::ReadMachineFile(file, machine)) {
        std::fprintf(stderr, "sim_printer: cannot read %s\n", file.c_str());
        return 1;
    }
    boardsim::BoardOptions options;
    options.speed = machine.speed;
    options.machineSpeed = speed;
    auto board = std::make_shared<boardsim::Board>(options);
    auto cards = boardsim::BuildMachine(*board, machine);
    boardsim::BoardSocketServer server(board, argv[2]);
    if (!server.Listening()) {
        std::fprintf(stderr, "sim_printer: cannot listen at %s\n", argv[2]);
        return 1;
    }
    std::printf("sim_printer: listening %s\n", argv[2]);
    std::fflush(stdout);
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        if (signal != SIGUSR1) break;
        boardsim::Machine &m = board->GetMachine();
        std::printf("sim_printer: %llu drops in %zu passes\n",
                    static_cast<unsigned long long>(m.TotalDrops()), m.CanvasPasses().size());
        const bool saved = zira::machine::SaveCanvasPicture(m.CanvasDots(), argv[3]);
        std::printf("sim_printer: %s%s\n", saved ? "canvas " : "no canvas", saved ? argv[3] : "");
        if (argc == 5) {
            std::string verdict;
            const bool shows = zira::machine::CanvasShowsRaster(
                zira::machine::TraceCanvas(m.CanvasDots()), argv[4], verdict);
            std::printf("sim_printer: the media %s the raster: %s\n",
                        shows ? "shows" : "differs from", verdict.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
