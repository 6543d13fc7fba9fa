#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTest>

// A session bus of the test's own (dbus-daemon), so no test touches the
// user's: start() in initTestCase, stop() in cleanupTestCase.
class PrivateBus {
public:
    void start() {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({"--session", "--nofork", "--print-address=1"});
        daemon_.start();
        QVERIFY2(daemon_.waitForStarted(), "dbus-daemon (package dbus) is needed");
        QTRY_VERIFY(daemon_.canReadLine());
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }
    void stop() {
        daemon_.terminate();
        daemon_.waitForFinished();
    }
    QString address() const { return address_; }
    // A connection of its own under `name`.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
};
