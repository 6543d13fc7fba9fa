#pragma once

#include "platform/AlertCover.h"
#include "platform/AlertNotifier.h"
#include "platform/Autostart.h"
#include "platform/Battery.h"
#include "platform/BellnoteError.h"
#include "platform/FileDialogs.h"
#include "platform/Launcher.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/TrayPresence.h"
#include "support/FakeSettings.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FakeBattery : public Battery {
public:
    int percent() override {
        if (failWith)
            throw BellnoteError(failWith, QStringLiteral("Permission denied"));
        return value;
    }
    int value = Battery::Unknown;
    int failWith = 0;
};

class FakeSound : public Sound {
public:
    void play(const QString& file) override {
        played << file;
        calls << QStringLiteral("play ") + file;
    }
    void prepare(const QString& file) override { calls << QStringLiteral("prepare ") + file; }
    void release() override { calls << QStringLiteral("release"); }
    QStringList played;
    QStringList calls; // "prepare FILE", "play FILE" and "release", in order
};

// Start at login in memory: the folder whose program it starts, while set up.
class FakeAutostart : public Autostart {
public:
    void write(const QString& exeFolder) override {
        if (failWith)
            throw BellnoteError(failWith, QStringLiteral("Permission denied"));
        startedFrom = exeFolder;
    }
    void remove() override {
        if (!startedFrom)
            throw BellnoteError::fileNotFound();
        if (failWith)
            throw BellnoteError(failWith, QStringLiteral("Permission denied"));
        startedFrom.reset();
    }
    bool present() const override { return startedFrom.has_value(); }
    std::optional<QString> startedFrom;
    int failWith = 0;
};

class FakeLauncher : public Launcher {
public:
    void start(const QString& path) override {
        attempts << path;
        if (failWith)
            throw BellnoteError(failWith, QStringLiteral("Permission denied"));
    }
    QStringList attempts;
    int failWith = 0;
};

// Records what the alert asked of the desktop, in order: "shown: TEXT",
// "gone", "ending".
class FakeAlertNotifier : public AlertNotifier {
public:
    void alertShown(const QString& text) override { calls << QStringLiteral("shown: ") + text; }
    void alertGone() override { calls << QStringLiteral("gone"); }
    void programEnding() override { calls << QStringLiteral("ending"); }
    QStringList calls;
};

// A window system that keeps a window on top when asked (or, with
// `onTop` false, none at all), where another window covers the alert while
// `coveredNow` says so. Records the windows it was asked about.
class FakeAlertCover : public AlertCover {
public:
    bool staysOnTop() const override { return onTop; }
    bool covered(quintptr window) override {
        asked << window;
        return coveredNow;
    }
    bool onTop = true;
    bool coveredNow = false;
    QList<quintptr> asked;
};

// A notification area there from the start, or, with `present` false, one
// that starts when the test says (appear()).
class FakeTrayPresence : public TrayPresence {
public:
    bool available() const override {
        ++checks;
        return present;
    }
    void whenAvailable(std::function<void()> appeared) override {
        if (present)
            appeared();
        else
            waiting.push_back(std::move(appeared));
    }
    void appear() {
        present = true;
        for (const auto& appeared : std::exchange(waiting, {}))
            appeared();
    }
    bool present = true;
    mutable int checks = 0;
    std::vector<std::function<void()>> waiting;
};

// Records each request and answers from a script (cancel when it is empty).
class FakeFileDialogs : public FileDialogs {
public:
    QString getOpenFileName(const OpenFileRequest& request) override {
        requests << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QList<OpenFileRequest> requests;
    QStringList answers;
};

// Every service faked, over a temporary application folder and settings in
// memory.
struct FakeServices {
    // `appSubfolder` names an application folder inside the temporary one,
    // which a test may leave uncreated.
    // The program's folder is another than the application folder, as for an
    // installed copy, so a service given the wrong one shows it.
    explicit FakeServices(qint32 serialValue = 10, const QString& appSubfolder = QString())
        : serial(serialValue), services{.appFolder = appSubfolder.isEmpty()
                                                         ? folder.path()
                                                         : folder.file(appSubfolder),
                                        .exeFolder = folder.file(QStringLiteral("bin")),
                                        .settings = settings,
                                        .autostart = autostart,
                                        .clock = clock,
                                        .boxes = boxes,
                                        .dialogs = dialogs,
                                        .end = end,
                                        .serial = serial,
                                        .battery = battery,
                                        .sound = sound,
                                        .launcher = launcher,
                                        .notifier = notifier,
                                        .cover = cover,
                                        .tray = tray} {}

    void set(const QString& path, const QString& value) { settings.RegWrite(path, value); }
    // The stored value, or "<absent>".
    QString get(const QString& path) const {
        try {
            return settings.RegRead(path);
        } catch (const BellnoteError&) {
            return QStringLiteral("<absent>");
        }
    }

    TempFolder folder;
    FakeSettings settings;
    FakeAutostart autostart;
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs dialogs;
    FakeProgramEnd end;
    FixedSerial serial; // 10: the key "0", so stored lines equal plain lines
    FakeBattery battery;
    FakeSound sound;
    FakeLauncher launcher;
    FakeAlertNotifier notifier;
    FakeAlertCover cover;
    FakeTrayPresence tray;
    Services services;
};
