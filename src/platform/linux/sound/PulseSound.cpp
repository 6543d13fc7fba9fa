#include "platform/linux/sound/PulseSound.h"

#include "platform/linux/sound/WavPlayback.h"

#include <QFile>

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

bool PulseSound::superseded(std::uint64_t request) const {
    return stopping_ || request_ != request;
}

void PulseSound::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || request_ != taken_; });
        if (stopping_)
            return;
        const std::uint64_t request = request_;
        const std::string file = pending_;
        taken_ = request;
        lock.unlock();
        playWavFile(file, [this, request](std::chrono::milliseconds wait) {
            std::unique_lock inner(mutex_);
            return wake_.wait_for(inner, wait, [this, request] { return superseded(request); });
        });
        lock.lock();
    }
}
