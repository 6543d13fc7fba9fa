#include "WavFixture.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <sndfile.h>

#include <cmath>

namespace {

int runChime(const QString& target) {
    QProcess p;
    p.start(QStringLiteral(MAKE_CHIME_PATH), {target});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

double rms(const std::vector<double>& v, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count && i < v.size(); ++i)
        sum += v[i] * v[i];
    return std::sqrt(sum / double(count));
}

} // namespace

class TestMakeChime : public QObject {
    Q_OBJECT
private slots:
    void writesChime() {
        TempFolder tmp;
        const QString target = tmp.file("MTP.wav");
        QCOMPARE(runChime(target), 0);

        const WavFixture::Contents wav = WavFixture::read(target);
        QVERIFY(wav.valid);
        QCOMPARE(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.rate, 44100);
        const double seconds = double(wav.mono.size()) / wav.rate;
        QVERIFY2(seconds >= 0.8 && seconds <= 1.2, qPrintable(QString::number(seconds)));

        double peak = 0.0;
        for (double v : wav.mono)
            peak = std::max(peak, std::abs(v));
        QVERIFY2(peak > 0.3, "too quiet");
        QVERIFY2(peak < 0.99, "clipped");
        // A struck bell: loud at once, then dying away, and no click at the end.
        const size_t tenth = size_t(wav.rate / 10);
        const double start = rms(wav.mono, 0, tenth);
        const double end = rms(wav.mono, wav.mono.size() - tenth, tenth);
        QVERIFY2(start > 0.1, qPrintable(QString::number(start)));
        QVERIFY2(end < start / 3, qPrintable(QString("%1 -> %2").arg(start).arg(end)));
        QVERIFY(std::abs(wav.mono.back()) < 0.01);

        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"MTP.wav"});
    }

    void keepsPresentFile_data() {
        QTest::addColumn<QByteArray>("present");
        QTest::newRow("user's own sound") << QByteArray("RIFF....WAVE my own alarm");
        QTest::newRow("empty file") << QByteArray();
    }
    void keepsPresentFile() {
        QFETCH(QByteArray, present);
        TempFolder tmp;
        tmp.write("MTP.wav", present);
        QCOMPARE(runChime(tmp.file("MTP.wav")), 0);
        QCOMPARE(tmp.read("MTP.wav"), present);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"MTP.wav"});
    }

    void makesMissingFolder() {
        TempFolder tmp;
        const QString target = tmp.file("bin/MTP.wav");
        QCOMPARE(runChime(target), 0);
        QVERIFY(WavFixture::read(target).valid);
    }

    void failsWhenItCannotWrite() {
        TempFolder tmp;
        tmp.write("file", "x");
        QCOMPARE(runChime(tmp.file("file/MTP.wav")), 1);
    }

    void buildPlacedOneBesideTheExecutables() {
        // Tests are built into the program's folder, so the default sound is here.
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/MTP.wav").isFile());
    }
};

QTEST_GUILESS_MAIN(TestMakeChime)
#include "tst_makechime.moc"
