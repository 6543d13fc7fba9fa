#include "platform/NotifyingProgramEnd.h"

#include <cstdlib>

void NotifyingProgramEnd::endNow() {
    notifier_.programEnding();
    end_.endNow();
    // Not reached: the compiler does not carry [[noreturn]] through the virtual call.
    std::abort();
}
