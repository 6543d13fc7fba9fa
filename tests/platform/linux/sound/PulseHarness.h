#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// A private PulseAudio server for one test run: a null sink "bn" and a native
// socket in a folder of its own, with its own home and runtime folders so
// nothing of the real user's is touched.
class PulseServer {
public:
    explicit PulseServer(QString folder);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts it and waits until it answers; false with the reason otherwise.
    bool start(QString* why);
    // Ends it the hard way, as a crash would, and clears its socket.
    void kill();
    bool running() const { return process_.state() != QProcess::NotRunning; }

    QString address() const;
    // For this process and its children: where the server is, and private
    // home and runtime folders.
    QProcessEnvironment environment() const;
    // The properties of each stream playing now (pactl's sink inputs).
    QList<QJsonObject> playingStreams() const;
    // The server's numbers of the clients connected now under this
    // application name.
    QList<qint64> clientsNamed(const QString& applicationName) const;

private:
    bool answers() const;

    QString folder_;
    QProcess process_;
};

// RMS level of one 10 ms window of the recording, 0..1 of full scale.
using Levels = QList<double>;
constexpr int WindowMs = 10;

// Where the level lies within [low, high): first and last such window, in ms
// from the start of the recording, and the time spent there.
struct Span {
    int firstMs = -1;
    int lastMs = -1;
    int inRangeMs = 0;
    bool heard() const { return firstMs >= 0; }
    int lengthMs() const { return heard() ? lastMs - firstMs : 0; }
};
Span spanOf(const Levels& levels, double low, double high = 2.0);

// Records the null sink's monitor as 16 kHz mono through parec.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const PulseServer& server);
    ~MonitorRecorder();

    // Starts parec and waits until samples flow.
    bool start(QString* why);
    // Records until a sound was heard and then `quietMs` of silence followed,
    // or until `timeoutMs`. True when the sound and its end were seen.
    bool recordUntilQuiet(int quietMs, int timeoutMs);
    void recordFor(int ms);
    Levels levels() const;
    QString errors();

private:
    void pump(int waitMs);
    void restartSinkClock();

    const PulseServer& server_;
    QProcess process_;
    QByteArray data_;
};

// Silence from the null sink is exact zero; any real signal is far above this.
constexpr double HeardLevel = 0.02;
