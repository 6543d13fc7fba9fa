#pragma once

#include "editor/EntryForm.h"
#include "store/ScheduleStore.h"
#include "support/FakeServices.h"

#include <QPointer>

// One entry form over a temporary application folder and fakes for every service.
// Serial 10 gives the key "0", so the schedule file holds the plain lines.
struct EditorFixture : FakeServices {
    explicit EditorFixture(const QString& subfolder = QString())
        : FakeServices(10, subfolder), store(services.appFolder, serial, boxes, end) {}
    ~EditorFixture() { delete form; }

    EntryForm* open() {
        form = new EntryForm(services, store);
        return form;
    }
    QString schedulePath() const { return store.schedulePath(); }

    ScheduleStore store;
    QPointer<EntryForm> form;
};
