#pragma once

#include "platform/AlertNotifier.h"
#include "platform/MessageBoxes.h"

// Ending at once takes the alert's notification along: the process ends
// without running destructors, so nothing after this would withdraw it.
class NotifyingProgramEnd : public ProgramEnd {
public:
    NotifyingProgramEnd(ProgramEnd& end, AlertNotifier& notifier)
        : end_(end), notifier_(notifier) {}
    [[noreturn]] void endNow() override;

private:
    ProgramEnd& end_;
    AlertNotifier& notifier_;
};
