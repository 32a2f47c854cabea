// The simulated board over a local socket: test equipment for runs in which the program that
// drives the board is killed and started again while the board (and its media canvas) lives on
// in the test's process. The test serves its board with BoardSocketServer; the program reaches it
// through the "simsock" backend, chosen with ZIRA_USB=simsock:<socket path>.
//
// Each call of the backend is one request and its answer on a connection of its own (connections
// are kept for the next call), so a bulk transfer may run while another thread sends control
// requests or aborts the pipe, as on a real bus. A program that dies mid-call leaves the board as
// a cut cable would: the request it was sending is dropped whole.
//
// Each request carries the program's clock time, so that a board served with ServedTime::Host
// runs on the clock of the program that drives it (sim/BoardClock.h): a program on a stepped
// clock then sees the machine move on its own time, and the machine waits while a loaded machine
// holds the program up.
#pragma once

#include "platform/usb/UsbBackend.h"
#include "sim/Board.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace boardsim {

// Whose clock a served board runs on: the clock of the process that serves it, or that of the
// program that drives it.
enum class ServedTime { Own, Host };

class ZIRA_EXPORT BoardSocketServer {
public:
    // Serves the board at a new socket of the path (an old file there is replaced).
    BoardSocketServer(std::shared_ptr<Board> board, std::string path,
                      ServedTime time = ServedTime::Own);
    // Stops serving: the open connections are cut and their threads joined.
    ~BoardSocketServer();
    BoardSocketServer(const BoardSocketServer &) = delete;
    BoardSocketServer &operator=(const BoardSocketServer &) = delete;

    // The socket could be made and listens.
    bool Listening() const { return listener_ >= 0; }
    const std::string &Path() const { return path_; }

private:
    void Accept();
    void Serve(int connection);

    std::shared_ptr<Board> board_;
    std::string path_;
    const ServedTime time_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<int> connections_;
    std::vector<std::thread> servers_;
};

// The client backend on a socket path (what ZIRA_USB=simsock:<path> makes).
ZIRA_EXPORT std::shared_ptr<plat::UsbBackend> MakeSocketBackend(const std::string &path);

} // namespace boardsim
