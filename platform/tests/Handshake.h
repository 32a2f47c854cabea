// Two pipes between a test and the child process it forks: one byte is one message.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace plattest {

class Handshake {
public:
    Handshake() { m_ok = pipe(m_up) == 0 && pipe(m_down) == 0; }
    ~Handshake() {
        for (int fd : {m_up[0], m_up[1], m_down[0], m_down[1]})
            if (fd >= 0) close(fd);
    }
    Handshake(const Handshake &) = delete;
    Handshake &operator=(const Handshake &) = delete;

    bool Ok() const { return m_ok; }
    bool TellParent(char message = 1) { return write(m_up[1], &message, 1) == 1; }
    bool TellChild(char message = 1) { return write(m_down[1], &message, 1) == 1; }
    // The next message, or 0 when the other side closed without one.
    char FromChild() { return Read(m_up[0]); }
    char FromParent() { return Read(m_down[0]); }

private:
    static char Read(int fd) {
        char message = 0;
        return read(fd, &message, 1) == 1 ? message : 0;
    }
    int m_up[2] = {-1, -1};
    int m_down[2] = {-1, -1};
    bool m_ok = false;
};

// The child's exit code, or -1 when it did not exit normally.
inline int WaitChild(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace plattest
