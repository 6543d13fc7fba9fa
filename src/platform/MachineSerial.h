#pragma once

#include <QtGlobal>

// The signed 32-bit number that binds the schedule file to this machine.
class MachineSerial {
public:
    virtual ~MachineSerial() = default;
    virtual qint32 serial() = 0;
};

// Reads it from the machine id (first 8 hex digits), or from the root file
// system's id where there is no machine id. Read once per process.
class SystemMachineSerial : public MachineSerial {
public:
    qint32 serial() override;

private:
    bool known_ = false;
    qint32 value_ = 0;
};

// Parses the first 8 hex digits of a machine id; false when there are none.
bool serialFromMachineId(const QByteArray& machineId, qint32* out);
