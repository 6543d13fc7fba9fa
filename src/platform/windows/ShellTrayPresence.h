#pragma once

#include "platform/TrayPresence.h"

// Windows always has the taskbar's notification area, and Qt puts the icon
// back by itself when Explorer restarts ("TaskbarCreated"), so the icon can
// be made at once.
class ShellTrayPresence : public TrayPresence {
public:
    bool available() const override { return true; }
    void whenAvailable(std::function<void()> appeared) override { appeared(); }
};
