#pragma once

#include "platform/MessageBoxes.h"

// Ends the process with exit code 0 without returning to the event loop, so
// no window's close handler and no exit handler runs.
class ImmediateProgramEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override;
};
