#pragma once

#include "platform/ConfigKeys.h"
#include "shell/Bellnotefrm.h"
#include "store/BellnoteMod.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

// A main window over fakes, a temporary application folder and registry.
struct ShellFixture : FakeServices {
    explicit ShellFixture(qint32 serialValue = 10)
        : FakeServices(serialValue), store(folder.path(), serial, boxes, end),
          form(services, store) {}

    // Runs start-up; a modal dialog that opens is closed right away and its
    // caption recorded.
    void start() {
        closeModalSoon();
        form.Form_Load();
    }
    void closeModalSoon() {
        QTimer::singleShot(0, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalCaptions << modal->windowTitle();
                modal->close();
            } else if (!form.isVisible() && waitedForModal++ < 50) {
                closeModalSoon();
            }
        });
    }

    BellnoteMod store;
    Bellnotefrm form;
    QStringList modalCaptions;
    int waitedForModal = 0;
};
