#include "PulseHarness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr int RecordRate = 16000;
constexpr int WindowSamples = RecordRate * WindowMs / 1000;

} // namespace

PulseServer::PulseServer(QString folder) : folder_(std::move(folder)) {
    for (const char* sub : {"home", "run", "state"})
        QDir().mkpath(folder_ + '/' + sub);
    QFile::setPermissions(folder_ + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process_.setProcessEnvironment(environment());
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

PulseServer::~PulseServer() {
    if (running()) {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            kill();
    }
}

QString PulseServer::address() const {
    return "unix:" + folder_ + "/native";
}

QProcessEnvironment PulseServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder_ + "/home");
    env.insert("XDG_CONFIG_HOME", folder_ + "/home/.config");
    env.insert("XDG_RUNTIME_DIR", folder_ + "/run");
    env.insert("PULSE_RUNTIME_PATH", folder_ + "/run");
    env.insert("PULSE_STATE_PATH", folder_ + "/state");
    env.insert("PULSE_COOKIE", folder_ + "/cookie");
    env.insert("PULSE_SERVER", address());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}

bool PulseServer::start(QString* why) {
    // The sink is loaded before the socket, so a server that answers has it.
    const QStringList args{
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--disable-shm=yes",
        "--realtime=no",
        "--high-priority=no",
        "--log-target=stderr",
        "--log-level=error",
        "--load=module-null-sink sink_name=bn rate=44100 channels=2",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native",
    };
    process_.start("pulseaudio", args);
    if (!process_.waitForStarted(5000)) {
        *why = "pulseaudio did not start: " + process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (!running()) {
            *why = "pulseaudio ended: " + QString::fromLocal8Bit(process_.readAllStandardError());
            return false;
        }
        if (answers())
            return true;
        QThread::msleep(50);
    }
    *why = "pulseaudio did not answer within 10 s: " +
           QString::fromLocal8Bit(process_.readAllStandardError());
    return false;
}

bool PulseServer::answers() const {
    if (!QFile::exists(folder_ + "/native"))
        return false;
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start("pactl", {"list", "short", "sinks"});
    if (!pactl.waitForFinished(5000))
        return false;
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0 &&
           pactl.readAllStandardOutput().contains("bn");
}

QList<QJsonObject> PulseServer::playingStreams() const {
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start("pactl", {"--format=json", "list", "sink-inputs"});
    QList<QJsonObject> out;
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return out;
    const QJsonArray inputs = QJsonDocument::fromJson(pactl.readAllStandardOutput()).array();
    for (const QJsonValue& input : inputs)
        out.append(input.toObject().value("properties").toObject());
    return out;
}

QList<qint64> PulseServer::clientsNamed(const QString& applicationName) const {
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start("pactl", {"--format=json", "list", "clients"});
    QList<qint64> out;
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return {-1}; // no answer is no count
    const QJsonArray clients = QJsonDocument::fromJson(pactl.readAllStandardOutput()).array();
    for (const QJsonValue& client : clients) {
        const QJsonObject c = client.toObject();
        if (c.value("properties").toObject().value("application.name").toString() ==
            applicationName)
            out.append(c.value("index").toInteger(-1));
    }
    return out;
}

void PulseServer::kill() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QFile::remove(folder_ + "/native");
}

Span spanOf(const Levels& levels, double low, double high) {
    Span s;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        if (levels[i] < low || levels[i] >= high)
            continue;
        const int ms = int(i) * WindowMs;
        if (s.firstMs < 0)
            s.firstMs = ms;
        s.lastMs = ms + WindowMs;
        s.inRangeMs += WindowMs;
    }
    return s;
}

MonitorRecorder::MonitorRecorder(const PulseServer& server) : server_(server) {
    process_.setProcessEnvironment(server_.environment());
}

MonitorRecorder::~MonitorRecorder() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool MonitorRecorder::start(QString* why) {
    process_.start("parec", {"-d", "bn.monitor", "--raw", "--format=s16le", "--channels=1",
                             "--rate=" + QString::number(RecordRate), "--latency-msec=10",
                             "--client-name=recorder"});
    if (!process_.waitForStarted(5000)) {
        *why = "parec did not start: " + process_.errorString();
        return false;
    }
    // An idle null sink renders 2 s blocks; suspending and resuming it
    // restarts its clock, so the recorder's short blocks apply at once.
    const QDeadlineTimer deadline(5000);
    QDeadlineTimer nextKick(150);
    while (data_.size() < WindowSamples * 2 * 5 && !deadline.hasExpired()) {
        if (process_.state() == QProcess::NotRunning)
            break;
        pump(20);
        if (data_.isEmpty() && nextKick.hasExpired()) {
            restartSinkClock();
            nextKick.setRemainingTime(300);
        }
    }
    if (data_.size() < WindowSamples * 2 * 5) {
        *why = "parec delivers no samples: " + errors();
        return false;
    }
    return true;
}

void MonitorRecorder::restartSinkClock() {
    for (const char* state : {"1", "0"}) {
        QProcess pactl;
        pactl.setProcessEnvironment(server_.environment());
        pactl.start("pactl", {"suspend-sink", "bn", state});
        pactl.waitForFinished(3000);
    }
}

void MonitorRecorder::pump(int waitMs) {
    if (process_.bytesAvailable() == 0)
        process_.waitForReadyRead(waitMs);
    data_ += process_.readAllStandardOutput();
}

void MonitorRecorder::recordFor(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        pump(int(std::max<qint64>(1, deadline.remainingTime())));
}

bool MonitorRecorder::recordUntilQuiet(int quietMs, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        pump(20);
        const Levels l = levels();
        const Span s = spanOf(l, HeardLevel);
        if (s.heard() && l.size() * WindowMs - s.lastMs >= quietMs)
            return true;
    }
    return false;
}

Levels MonitorRecorder::levels() const {
    Levels out;
    const auto* bytes = reinterpret_cast<const uchar*>(data_.constData());
    const qsizetype count = data_.size() / 2;
    for (qsizetype start = 0; start + WindowSamples <= count; start += WindowSamples) {
        double sum = 0.0;
        for (int i = 0; i < WindowSamples; ++i) {
            const double v = qFromLittleEndian<qint16>(bytes + 2 * (start + i)) / 32768.0;
            sum += v * v;
        }
        out.append(std::sqrt(sum / WindowSamples));
    }
    return out;
}

QString MonitorRecorder::errors() {
    return QString::fromLocal8Bit(process_.readAllStandardError());
}
