#pragma once

#include "platform/Clock.h"
#include "platform/MachineSerial.h"
#include "platform/MessageBoxes.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

struct RecordedBox {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

// Records every box and answers from a script (Ok when the script is empty).
class FakeMessageBoxes : public MessageBoxes {
public:
    MsgAnswer show(const QString& text, MsgIcon icon, MsgButtons buttons,
                   const QString& title) override;

    QList<RecordedBox> shown;
    QList<MsgAnswer> answers;
    // Runs inside the box, as a nested event loop would.
    std::function<void(const RecordedBox&)> whileOpen;

    QStringList texts() const;
};

// Thrown by FakeProgramEnd so that nothing after the end runs.
struct ProgramEnded : std::runtime_error {
    ProgramEnded() : std::runtime_error("program ended") {}
};

class FakeProgramEnd : public ProgramEnd {
public:
    [[noreturn]] void endNow() override;
    int calls = 0;
};

class FixedSerial : public MachineSerial {
public:
    explicit FixedSerial(qint32 value) : value(value) {}
    qint32 serial() override {
        ++calls;
        return value;
    }
    qint32 value;
    int calls = 0;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 6), QTime(10, 0, 0)))
        : current(std::move(start)) {}
    QDateTime now() const override { return current; }
    QDateTime current;
};
