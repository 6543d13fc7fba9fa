#pragma once

#include <QtGlobal>

// The signed 32-bit number that binds the schedule file to this machine.
class MachineSerial {
public:
    virtual ~MachineSerial() = default;
    virtual qint32 serial() = 0;
};
