#include "platform/qt/ImmediateProgramEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void ImmediateProgramEnd::endNow() {
    // _Exit skips the flushing that exit() would do.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
