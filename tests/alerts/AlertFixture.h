#pragma once

#include "alerts/AlertEngine.h"
#include "alerts/AlertView.h"
#include "platform/ConfigKeys.h"
#include "store/ScheduleStore.h"
#include "support/FakeServices.h"

class FakeAlertView : public AlertView {
public:
    void setAlertText(const QString& t) override { text = t; }
    void showAlert() override { visible = true; }
    void hideAlert() override { visible = false; }
    void refreshEditor(int percent) override { editorPercents << percent; }
    void processPendingEvents() override { ++yields; }
    QString text;
    bool visible = false;
    QList<int> editorPercents;
    int yields = 0;
};

// One main window's alert logic over a temporary schedule and registry.
struct AlertFixture : FakeServices {
    explicit AlertFixture(qint32 serialValue = 10)
        : FakeServices(serialValue), store(folder.path(), serial, boxes, end),
          engine(services, store, window) {}

    void setNow(const char* fileTime) {
        const DateTime t = DateTime::parseFileField(fileTime);
        clock.current = QDateTime(t.date(), t.time());
    }
    void setSound(const QString& value) { set(ConfigKeys::Sound, value); }
    // Writes plain lines (key "0" keeps them as they are) and loads them as start-up does.
    void schedule(const QList<QByteArray>& lines) {
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + "\r\n";
        folder.write("Bellnote.rsf", text);
        store.LoadSchedule();
        store.FindNextDue();
    }
    QList<QByteArray> fileLines() const {
        QList<QByteArray> lines = folder.read("Bellnote.rsf").split('\n');
        for (QByteArray& l : lines)
            l.chop(1);
        lines.removeLast();
        return lines;
    }
    void tick() { engine.BellnoteTimer_Timer(); }

    ScheduleStore store;
    FakeAlertView window;
    AlertEngine engine;
};

// A plain line put together byte by byte, so that any kind byte can stand in it.
inline QByteArray join(const QByteArray& due, int rec, const QByteArray& text,
                       const QByteArray& task) {
    return due + '\x01' + QByteArray::number(rec) + '\x01' + text + '\x01' + task;
}

inline QByteArray line(const QByteArray& due, const QByteArray& text, int rec = 0, int task = 0) {
    return join(due, rec, text, QByteArray::number(task));
}
