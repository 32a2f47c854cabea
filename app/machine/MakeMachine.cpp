// Writes the default machine of the simulated printer into a program folder: the application's
// configuration files and the simulated board's machine file.
#include "app/machine/DefaultMachine.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <cipher module>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!zira::machine::WriteDefinition(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "cannot write the machine definition into %s: %s\n", argv[1],
                     error.c_str());
        return 1;
    }
    return 0;
}
