#include "cli/ConsoleBoxes.h"

#include <cstdlib>

void ConsoleEnd::endNow() {
    std::exit(1);
}
