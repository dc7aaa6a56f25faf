// zp90ctl: scripted control of ZP90 processors and preset files.
#include "ctl.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A closed pipe (zp90ctl presets | head) ends the program quietly.
    std::signal(SIGPIPE, SIG_DFL);
    const int rc = zp90ctl_main(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
