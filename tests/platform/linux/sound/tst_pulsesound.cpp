#include "PulseHarness.h"
#include "WavFixture.h"
#include "platform/linux/sound/PulseSound.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Margins for a busy two-core machine: the server renders in real time, so a
// sound's recorded length is steady; only its start moves with the load.
constexpr int EdgeMs = 40;   // a window or two at each end
constexpr int SlackMs = 150; // a late refill on a loaded machine
constexpr int QuietMs = 300; // silence that ends a recording
constexpr int PromptStopMs = 60;

int ms(double seconds) {
    return int(seconds * 1000.0 + 0.5);
}

// Stands in for the process's standard error while it lives, to see that
// playback prints nothing.
class StderrCapture {
public:
    explicit StderrCapture(const QString& file) : path_(file) {
        fflush(stderr);
        saved_ = ::dup(2);
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    QByteArray restore() {
        if (saved_ >= 0) {
            fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString path_;
    int saved_ = -1;
};

} // namespace

class TestPulseSound : public QObject {
    Q_OBJECT

    TempFolder folder_;
    std::unique_ptr<PulseServer> server_;

    QString fixture(const QString& name, const WavFixture::Sine& sine) {
        const QString path = folder_.file(name);
        if (!WavFixture::write(path, sine))
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    // Starts the private server unless it runs; says why when it cannot.
    bool serverUp() {
        QString why;
        if (server_->running() || server_->start(&why))
            return true;
        qWarning("%s", qPrintable(why));
        return false;
    }

    QList<qint64> bellnoteClients() const { return server_->clientsNamed("Bellnote"); }

    std::unique_ptr<MonitorRecorder> recorder() {
        auto rec = std::make_unique<MonitorRecorder>(*server_);
        QString why;
        if (rec->start(&why))
            return rec;
        qWarning("recorder: %s", qPrintable(why));
        return nullptr;
    }

    // Plays the file and checks that play() returned at once and that all
    // of the sound, and only it, was heard.
    void expectHeardWhole(PulseSound& sound, const QString& file, double seconds) {
        auto rec = recorder();
        QVERIFY(rec);
        QElapsedTimer call;
        call.start();
        sound.play(file);
        const qint64 callMs = call.elapsed();
        QVERIFY2(callMs < ms(seconds) / 2, "play waited for the sound");
        QVERIFY2(rec->recordUntilQuiet(QuietMs, ms(seconds) + 5000), "the sound was not heard");
        const Span s = spanOf(rec->levels(), HeardLevel);
        qInfo("heard %d ms of %d ms (span %d ms), play returned after %lld ms", s.inRangeMs,
              ms(seconds), s.lengthMs(), callMs);
        QVERIFY2(s.inRangeMs >= ms(seconds) - EdgeMs, "part of the sound is missing");
        QVERIFY2(s.lengthMs() <= ms(seconds) + SlackMs, "the sound lasted too long");
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"pulseaudio", "parec", "pactl"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QFAIL(qPrintable(QString("%1 is missing: install it with scripts/setup.sh (Debian "
                                         "packages pulseaudio, pulseaudio-utils)")
                                     .arg(tool)));
        }
        server_ = std::make_unique<PulseServer>(folder_.file("pulse"));
        // This process is a pulse client too: same server, private home.
        const QProcessEnvironment env = server_->environment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                                 "PULSE_STATE_PATH", "PULSE_COOKIE", "PULSE_SERVER"})
            qputenv(name, env.value(name).toLocal8Bit());
    }

    void cleanupTestCase() { server_.reset(); }

    void playsWholeFile_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("8-bit mono 8000") << 8 << 1 << 8000;
        QTest::newRow("8-bit stereo 44100") << 8 << 2 << 44100;
        QTest::newRow("16-bit mono 22050") << 16 << 1 << 22050;
        QTest::newRow("16-bit stereo 48000") << 16 << 2 << 48000;
        QTest::newRow("16-bit stereo 8000") << 16 << 2 << 8000;
        QTest::newRow("16-bit mono 44100") << 16 << 1 << 44100;
    }
    void playsWholeFile() {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        sine.bits = bits;
        sine.channels = channels;
        sine.rate = rate;
        sine.seconds = 0.6;
        const QString file = fixture("tone.wav", sine);
        PulseSound sound;
        expectHeardWhole(sound, file, sine.seconds);
    }

    // Desktop volume controls list the alarm under Bellnote's name, as an
    // event sound.
    void streamNamesItsApplication() {
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        sine.seconds = 2.0;
        const QString file = fixture("named.wav", sine);
        PulseSound sound;
        sound.play(file);
        QList<QJsonObject> streams;
        QTRY_VERIFY_WITH_TIMEOUT(!(streams = server_->playingStreams()).isEmpty(), 3000);
        QCOMPARE(streams.size(), 1);
        const QJsonObject& props = streams.first();
        const std::pair<const char*, const char*> expected[] = {
            {"application.name", "Bellnote"},
            {"application.id", "org.example.Bellnote"},
            {"application.icon_name", "org.example.Bellnote"},
            {"media.role", "event"},
            {"media.name", "Alarm"},
        };
        for (const auto& [key, value] : expected) {
            const QString actual = props.value(key).toString();
            QVERIFY2(actual == value,
                     qPrintable(QString("%1 is \"%2\", not \"%3\"").arg(key, actual, value)));
        }
    }

    // Stopping works the same on a connection of the start's own and on the
    // one kept ready.
    void secondPlayRestarts_data() {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("connected at the start") << false;
        QTest::newRow("kept connection") << true;
    }
    void secondPlayRestarts() {
        QFETCH(bool, prepared);
        QVERIFY(serverUp());
        WavFixture::Sine loud;
        loud.seconds = 1.5;
        loud.amplitude = 0.6;
        WavFixture::Sine soft;
        soft.seconds = 0.5;
        soft.amplitude = 0.15;
        soft.frequency = 660.0;
        const QString first = fixture("loud.wav", loud);
        const QString second = fixture("soft.wav", soft);

        PulseSound sound;
        if (prepared) {
            sound.prepare(first);
            QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
        }
        auto rec = recorder();
        QVERIFY(rec);
        QElapsedTimer between;
        sound.play(first);
        between.start();
        rec->recordFor(300);
        sound.play(second);
        const int gapMs = int(between.elapsed());
        QVERIFY2(rec->recordUntilQuiet(QuietMs, 6000), "nothing was heard");

        // The two tones differ in level: loud is the first file, soft the second.
        const Levels levels = rec->levels();
        const Span all = spanOf(levels, HeardLevel);
        const Span firstTone = spanOf(levels, 0.3);
        const Span secondTone = spanOf(levels, 0.06, 0.14);
        qInfo("second play after %d ms: first heard %d ms, second %d ms of %d, whole span %d ms",
              gapMs, firstTone.lengthMs(), secondTone.inRangeMs, ms(soft.seconds), all.lengthMs());
        QVERIFY(firstTone.heard());
        QVERIFY2(firstTone.lengthMs() <= gapMs + PromptStopMs, "the first sound was not stopped");
        QVERIFY2(firstTone.lengthMs() >= gapMs - SlackMs, "the first sound was cut early");
        QVERIFY2(secondTone.inRangeMs >= ms(soft.seconds) - EdgeMs,
                 "the second sound is incomplete");
        QVERIFY2(secondTone.firstMs >= firstTone.lastMs - WindowMs, "the two sounds overlap");
        QVERIFY2(all.lengthMs() <= gapMs + ms(soft.seconds) + SlackMs, "too long in all");
    }

    void destructorStopsTheSound_data() { secondPlayRestarts_data(); }
    void destructorStopsTheSound() {
        QFETCH(bool, prepared);
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        sine.seconds = 2.0;
        const QString file = fixture("long.wav", sine);
        auto rec = recorder();
        QVERIFY(rec);
        QElapsedTimer playing;
        {
            PulseSound sound;
            if (prepared) {
                sound.prepare(file);
                QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
            }
            sound.play(file);
            playing.start();
            rec->recordFor(300);
        }
        const int untilGoneMs = int(playing.elapsed());
        QVERIFY2(rec->recordUntilQuiet(QuietMs, 4000), "nothing was heard");
        const Span s = spanOf(rec->levels(), HeardLevel);
        qInfo("object gone after %d ms; sound lasted %d ms", untilGoneMs, s.lengthMs());
        QVERIFY2(untilGoneMs < 300 + 500, "the destructor waited for the sound");
        QVERIFY2(s.lengthMs() <= untilGoneMs + PromptStopMs, "the sound outlived its player");
    }

    void unreadableFilesAreSilent() {
        QVERIFY(serverUp());
        folder_.write("text.wav", "this is no sound file\n");
        folder_.write("empty.wav", "");
        folder_.write("header-only.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
        // Nobody ever writes to it: opening it must not hold the player up.
        QFile::remove(folder_.file("fifo.wav"));
        QCOMPARE(::mkfifo(QFile::encodeName(folder_.file("fifo.wav")).constData(), 0600), 0);
        const QStringList bad{folder_.file("fifo.wav"),
                              folder_.file("missing.wav"),
                              folder_.file("text.wav"),
                              folder_.file("empty.wav"),
                              folder_.file("header-only.wav"),
                              folder_.path(),
                              QString()};
        PulseSound sound;
        auto rec = recorder();
        QVERIFY(rec);
        for (const QString& file : bad) {
            sound.play(file);
            rec->recordFor(150);
        }
        rec->recordFor(200);
        QVERIFY2(!spanOf(rec->levels(), HeardLevel).heard(), "an unreadable file made a sound");
        // The player is still good for the next alarm.
        WavFixture::Sine sine;
        expectHeardWhole(sound, fixture("after.wav", sine), sine.seconds);
    }

    void serverStartedAfterThePlayer() {
        server_->kill();
        WavFixture::Sine sine;
        const QString file = fixture("late.wav", sine);
        PulseSound sound;
        sound.play(file); // nobody to play to yet
        QTest::qWait(100);
        QVERIFY(serverUp());
        expectHeardWhole(sound, file, sine.seconds);
    }

    void serverRestartedBetweenPlays() {
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        const QString file = fixture("again.wav", sine);
        PulseSound sound;
        expectHeardWhole(sound, file, sine.seconds);
        server_->kill();
        sound.play(file); // the server is gone: nothing, and no harm
        QTest::qWait(100);
        QVERIFY(serverUp());
        expectHeardWhole(sound, file, sine.seconds);
    }

    void serverDiesWhilePlaying() {
        QVERIFY(serverUp());
        WavFixture::Sine longer;
        longer.seconds = 2.0;
        const QString cut = fixture("cut.wav", longer);
        WavFixture::Sine sine;
        const QString file = fixture("next.wav", sine);
        PulseSound sound;
        sound.play(cut);
        QTest::qWait(200);
        server_->kill();
        QTest::qWait(200);
        QVERIFY(serverUp());
        expectHeardWhole(sound, file, sine.seconds);
    }

    // Readied ahead, the player holds one connection and plays nothing
    // yet; the start is heard whole on that same connection, which stays
    // until it is let go.
    void preparedStartPlaysOnTheKeptConnection() {
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        const QString file = fixture("ready.wav", sine);
        PulseSound sound;
        QCOMPARE(bellnoteClients(), QList<qint64>{});
        sound.prepare(file);
        QList<qint64> clients;
        QTRY_COMPARE_WITH_TIMEOUT((clients = bellnoteClients()).size(), 1, 5000);
        {
            auto rec = recorder();
            QVERIFY(rec);
            rec->recordFor(300);
            QVERIFY2(!spanOf(rec->levels(), HeardLevel).heard(), "getting ready made a sound");
            QVERIFY(server_->playingStreams().isEmpty());
        }
        expectHeardWhole(sound, file, sine.seconds);
        expectHeardWhole(sound, file, sine.seconds);
        QCOMPARE(bellnoteClients(), clients);
        sound.release();
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients(), QList<qint64>{}, 5000);
    }

    // Never readied: each start connects, plays and lets go, so an idle
    // player holds no connection.
    void unpreparedStartHoldsNothingAfterwards() {
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        const QString file = fixture("plain.wav", sine);
        PulseSound sound;
        expectHeardWhole(sound, file, sine.seconds);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients(), QList<qint64>{}, 5000);
        sound.release(); // nothing to let go
        expectHeardWhole(sound, file, sine.seconds);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients(), QList<qint64>{}, 5000);
    }

    // The server went away after the player got ready, or went away and
    // came back: the start still reaches the server that runs now.
    void preparedThenServerRestarted_data() {
        QTest::addColumn<int>("downMs"); // how long the server was away before the start
        QTest::newRow("back before the start") << 0;
        QTest::newRow("back after the start") << 300;
    }
    void preparedThenServerRestarted() {
        QFETCH(int, downMs);
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        const QString file = fixture("restart.wav", sine);
        PulseSound sound;
        sound.prepare(file);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
        server_->kill();
        if (downMs > 0) {
            sound.play(file); // nobody to play to: nothing, and no harm
            QTest::qWait(downMs);
        }
        QVERIFY(serverUp());
        expectHeardWhole(sound, file, sine.seconds);
        // Readied still: the new connection is kept.
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
        sound.release();
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients(), QList<qint64>{}, 5000);
    }

    // A new sound chosen after the player got ready is the one heard.
    void preparedFileReplacedPlaysTheNewOne() {
        QVERIFY(serverUp());
        WavFixture::Sine loud;
        loud.amplitude = 0.6;
        WavFixture::Sine soft;
        soft.amplitude = 0.15;
        const QString file = fixture("chosen.wav", loud);
        const QString other = fixture("other.wav", soft);
        PulseSound sound;
        sound.prepare(file);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(other, file));
        auto rec = recorder();
        QVERIFY(rec);
        sound.play(file);
        QVERIFY2(rec->recordUntilQuiet(QuietMs, 5000), "nothing was heard");
        const Levels levels = rec->levels();
        QVERIFY2(!spanOf(levels, 0.3).heard(), "the old sound was heard");
        QVERIFY(spanOf(levels, 0.06, 0.14).inRangeMs >= ms(soft.seconds) - EdgeMs);
    }

    // Let go while it rings, the sound plays to its end; then the
    // connection goes.
    void releaseLetsTheSoundEnd() {
        QVERIFY(serverUp());
        WavFixture::Sine sine;
        sine.seconds = 1.0;
        const QString file = fixture("ending.wav", sine);
        PulseSound sound;
        sound.prepare(file);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients().size(), 1, 5000);
        auto rec = recorder();
        QVERIFY(rec);
        sound.play(file);
        rec->recordFor(200);
        sound.release();
        QVERIFY2(rec->recordUntilQuiet(QuietMs, 5000), "nothing was heard");
        QVERIFY(spanOf(rec->levels(), HeardLevel).inRangeMs >= ms(sine.seconds) - EdgeMs);
        QTRY_COMPARE_WITH_TIMEOUT(bellnoteClients(), QList<qint64>{}, 5000);
    }

    // Nothing to play, nothing held: an unreadable file is not worth a
    // connection.
    void preparingAnUnreadableFileHoldsNoConnection() {
        QVERIFY(serverUp());
        folder_.write("junk.wav", "no sound in here\n");
        PulseSound sound;
        for (const QString& file : {folder_.file("junk.wav"), folder_.file("absent.wav")}) {
            sound.prepare(file);
            QTest::qWait(300);
            QCOMPARE(bellnoteClients(), QList<qint64>{});
        }
    }

    void noServerIsQuiet() {
        server_->kill();
        WavFixture::Sine sine;
        const QString file = fixture("unheard.wav", sine);
        StderrCapture capture(folder_.file("stderr.txt"));
        QElapsedTimer gone;
        {
            PulseSound sound;
            sound.play(file);
            sound.play(file);
            QTest::qWait(300);
            gone.start();
        }
        const qint64 destroyMs = gone.elapsed();
        const QByteArray printed = capture.restore();
        QVERIFY2(printed.isEmpty(), printed.constData());
        QVERIFY2(destroyMs < 1000, "the player hung without a server");
    }
};

QTEST_GUILESS_MAIN(TestPulseSound)
#include "tst_pulsesound.moc"
