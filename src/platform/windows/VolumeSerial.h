#pragma once

#include "platform/MachineSerial.h"

#include <QString>

// The volume serial number of drive C:, the number earlier copies on this
// machine bound their schedule file to. Read once per process.
class VolumeSerial : public MachineSerial {
public:
    explicit VolumeSerial(QString root = QStringLiteral("C:\\"));
    qint32 serial() override;

private:
    QString root_;
    bool known_ = false;
    qint32 value_ = 0;
};
