#include "platform/linux/sound/PulseSound.h"

#include "platform/linux/sound/PulseConnection.h"
#include "platform/linux/sound/WavClip.h"
#include "platform/linux/sound/WavPlayback.h"

#include <QFile>

using namespace std::chrono_literals;

PulseSound::PulseSound() : worker_([this] { run(); }) {}

PulseSound::~PulseSound() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PulseSound::play(const QString& wavFile) {
    {
        std::lock_guard lock(mutex_);
        pending_ = QFile::encodeName(wavFile).toStdString();
        ++request_;
    }
    wake_.notify_all();
}

void PulseSound::prepare(const QString& wavFile) {
    {
        std::lock_guard lock(mutex_);
        prepared_ = QFile::encodeName(wavFile).toStdString();
    }
    wake_.notify_all();
}

void PulseSound::release() {
    {
        std::lock_guard lock(mutex_);
        prepared_.clear();
    }
    wake_.notify_all();
}

bool PulseSound::superseded(std::uint64_t request) const {
    return stopping_ || request_ != request;
}

void PulseSound::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || request_ != taken_ || prepared_ != kept_; });
        if (stopping_)
            return;
        if (request_ != taken_) {
            const std::uint64_t request = request_;
            const std::string file = pending_;
            taken_ = request;
            lock.unlock();
            playNow(file, request);
            lock.lock();
            continue;
        }
        const std::string file = prepared_;
        kept_ = file;
        lock.unlock();
        keepPrepared(file);
        lock.lock();
    }
}

void PulseSound::keepPrepared(const std::string& file) {
    if (file.empty()) {
        clip_.reset();
        connection_.reset();
        return;
    }
    if (!clip_ || !clip_->isCurrent(file))
        clip_ = WavClip::open(file);
    // Nothing to play: no reason to hold the server.
    if (!clip_) {
        connection_.reset();
        return;
    }
    if (connection_ && connection_->alive())
        return;
    // Given up when a start, a release or the end comes first; a start then
    // connects by itself.
    connection_ = std::make_unique<PulseConnection>();
    const bool connected = connection_->connect([this, file](std::chrono::milliseconds) {
        std::lock_guard lock(mutex_);
        return stopping_ || request_ != taken_ || prepared_ != file;
    });
    if (!connected)
        connection_.reset();
}

void PulseSound::playNow(const std::string& file, std::uint64_t request) {
    const PauseOrStop stop = [this, request](std::chrono::milliseconds wait) {
        std::unique_lock inner(mutex_);
        return wake_.wait_for(inner, wait, [this, request] { return superseded(request); });
    };
    std::unique_ptr<WavClip> clip;
    if (clip_ && clip_->isCurrent(file))
        clip = std::move(clip_);
    else
        clip = WavClip::open(file);
    if (clip && !stop(0ms)) {
        playOn(*clip, stop);
        clip_ = std::move(clip);
    }
    // Outside a prepared time nothing stays: no connection while idle.
    bool keep = false;
    {
        std::lock_guard lock(mutex_);
        keep = !prepared_.empty();
        if (!keep)
            kept_.clear();
    }
    if (!keep) {
        connection_.reset();
        clip_.reset();
    }
}

void PulseSound::playOn(WavClip& clip, const PauseOrStop& stop) {
    // The kept connection, unless the server went away since; then, and
    // when nothing is kept, a fresh one.
    if (connection_ && !connection_->alive())
        connection_.reset();
    const bool kept = bool(connection_);
    if (kept && playClip(clip, *connection_, stop) == Playback::Played)
        return;
    // The server took no stream on the kept one: it may have gone bad
    // unseen, so once more on a new one.
    connection_ = std::make_unique<PulseConnection>();
    if (!connection_->connect(stop) || playClip(clip, *connection_, stop) != Playback::Played)
        connection_.reset();
}
