// The simulated printer as a process of its own, for a person who wants to see what a job prints:
// the board with the machine of the program folder's machine file, served at a local socket that
// ZIRA reaches with ZIRA_USB=simsock:<socket>. It starts in the boot loader, as the board a
// program gets with ZIRA_USB=sim does.
//
//     sim_printer <program folder> <socket> <canvas picture>
//
// It prints "sim_printer: listening <socket>" once it serves. SIGUSR1 prints "sim_printer: <n>
// drops in <p> passes" (all the media took so far), saves the media canvas as a PNG (one colour
// per ink) and prints "sim_printer: canvas <picture>" (or "... no canvas" when nothing was printed
// yet); SIGTERM or SIGINT ends it.
#include "app/machine/CanvasPicture.h"
#include "sim/Board.h"
#include "sim/Machine.h"
#include "sim/MachineFile.h"
#include "sim/SocketBackend.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program folder> <socket> <canvas picture>\n", argv[0]);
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
        std::fflush(stdout);
    }
    return 0;
}
