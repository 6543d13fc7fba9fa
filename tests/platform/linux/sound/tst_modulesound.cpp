#include "PulseHarness.h"
#include "WavFixture.h"
#include "platform/linux/sound/ModuleSound.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// The shared objects this process maps now whose file name holds `part`.
int mapped(const QByteArray& part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.mid(slash).contains(part))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

} // namespace

class TestModuleSound : public QObject {
    Q_OBJECT

    TempFolder folder_;
    std::unique_ptr<PulseServer> server_;

    // As the program finds it: from its own folder (the tests run from bin/
    // as the program does).
    static QString builtModule() {
        return ModuleSound::besideProgram(QCoreApplication::applicationDirPath());
    }

private slots:
    void initTestCase() {
        server_ = std::make_unique<PulseServer>(folder_.file("pulse"));
        const QProcessEnvironment env = server_->environment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "PULSE_COOKIE", "PULSE_SERVER"})
            qputenv(name, env.value(name).toLocal8Bit());
        QString why;
        QVERIFY2(server_->start(&why), qPrintable(why));
    }

    void theBuildHasTheModuleWhereTheProgramLooks() {
        const QFileInfo module(builtModule());
        QVERIFY2(module.isFile(), qPrintable(module.filePath()));
        QVERIFY(module.isAbsolute());
        QCOMPARE(module.fileName(), QStringLiteral("bellnote-sound.so"));
        QCOMPARE(ModuleSound::besideProgram(QStringLiteral("/usr/bin")),
                 QStringLiteral("/usr/lib/bellnote/sound/bellnote-sound.so"));
    }

    // Nothing of the sound libraries is mapped until the first prepare; a
    // release before it loads nothing. Then the sound plays.
    void loadsAtTheFirstPrepareAndPlays() {
        QCOMPARE(mapped("libpulse"), 0);
        QCOMPARE(mapped("bellnote-sound"), 0);
        WavFixture::Sine sine;
        const QString file = folder_.file("tone.wav");
        QVERIFY(WavFixture::write(file, sine));
        ModuleSound sound; // from its place beside this program, as the program's own
        sound.release();
        QVERIFY(!sound.loaded());
        QCOMPARE(mapped("libpulse"), 0);

        sound.prepare(file);
        QVERIFY(sound.loaded());
        QCOMPARE(mapped("bellnote-sound"), 1);
        QVERIFY(mapped("libpulse") > 0);
        QTRY_COMPARE_WITH_TIMEOUT(server_->clientsNamed("Bellnote").size(), 1, 5000);

        MonitorRecorder rec(*server_);
        QString why;
        QVERIFY2(rec.start(&why), qPrintable(why));
        sound.play(file);
        QVERIFY2(rec.recordUntilQuiet(300, 5000), "the sound was not heard");
        QVERIFY(spanOf(rec.levels(), HeardLevel).inRangeMs >= int(sine.seconds * 1000) - 40);
        sound.release();
        QTRY_COMPARE_WITH_TIMEOUT(server_->clientsNamed("Bellnote"), QList<qint64>{}, 5000);
    }

    // A module that is missing, not a library, not ours or named without a
    // folder (which the loader would search for): silent, said once.
    void aModuleThatIsNotThereOrNotOursIsSilent_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("said");
        folder_.write("text.so", "not a library\n");
        QTest::newRow("missing") << folder_.file("absent.so") << "cannot open shared object";
        QTest::newRow("not a library") << folder_.file("text.so") << "";
        QTest::newRow("not ours") << QStringLiteral(FOREIGN_MODULE) << "no sound module";
        QTest::newRow("a bare name") << QStringLiteral("bellnote-sound.so") << "no sound module at";
    }
    void aModuleThatIsNotThereOrNotOursIsSilent() {
        QFETCH(QString, path);
        QFETCH(QString, said);
        const QString file = folder_.file("quiet.wav");
        QVERIFY(WavFixture::write(file, WavFixture::Sine{}));
        ModuleSound sound(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The alarm sound is off: .*" +
                                                              QRegularExpression::escape(said)));
        sound.prepare(file);
        QVERIFY(!sound.loaded());
        QTest::failOnWarning(QRegularExpression(".*"));
        sound.play(file);
        sound.play(file);
        sound.release();
        QVERIFY(!sound.loaded());
        QCOMPARE(server_->clientsNamed("Bellnote"), QList<qint64>{});
    }
};

QTEST_GUILESS_MAIN(TestModuleSound)
#include "tst_modulesound.moc"
