#pragma once

#include "platform/MachineSerial.h"

#include <QByteArray>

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
