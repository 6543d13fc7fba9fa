#include "support/Fakes.h"

MsgAnswer FakeMessageBoxes::show(const QString& text, MsgIcon icon, MsgButtons buttons,
                                 const QString& title) {
    shown.append({text, icon, buttons, title});
    if (whileOpen)
        whileOpen(shown.last());
    return answers.isEmpty() ? MsgAnswer::Ok : answers.takeFirst();
}

QStringList FakeMessageBoxes::texts() const {
    QStringList result;
    for (const RecordedBox& box : shown)
        result << box.text;
    return result;
}

void FakeProgramEnd::endNow() {
    ++calls;
    throw ProgramEnded();
}
