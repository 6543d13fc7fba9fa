#include "platform/linux/sound/WavClip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Decoded ahead: more than the one second after which an alarm starts again,
// so a ringing alert never waits on the disk.
constexpr double HeadSeconds = 2.0;

} // namespace

bool WavClip::Identity::operator==(const Identity& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
}

std::unique_ptr<WavClip> WavClip::open(const std::string& path) {
    // Only a regular file is played: a FIFO or a device in its place would
    // block the player for ever, so it counts as a missing sound.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<WavClip> clip(new WavClip);
    clip->path_ = path;
    clip->identity_ = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    SF_INFO info{};
    clip->file_ = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!clip->file_ || info.channels < 1 || info.channels > static_cast<int>(PA_CHANNELS_MAX) ||
        info.samplerate < 1)
        return nullptr;
    clip->spec_.format = PA_SAMPLE_S16NE;
    clip->spec_.rate = static_cast<uint32_t>(info.samplerate);
    clip->spec_.channels = static_cast<uint8_t>(info.channels);
    if (!pa_sample_spec_valid(&clip->spec_))
        return nullptr;

    const auto wanted = static_cast<sf_count_t>(HeadSeconds * info.samplerate);
    clip->head_.resize(static_cast<size_t>(wanted * info.channels));
    const sf_count_t got = sf_readf_short(clip->file_, clip->head_.data(), wanted);
    clip->headFrames_ = std::max<sf_count_t>(got, 0);
    clip->head_.resize(static_cast<size_t>(clip->headFrames_ * info.channels));
    clip->fileAtPosition_ = false;
    return clip;
}

WavClip::~WavClip() {
    if (file_)
        sf_close(file_);
}

bool WavClip::isCurrent(const std::string& path) const {
    struct stat st {};
    return path == path_ && ::stat(path.c_str(), &st) == 0 &&
           Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim} == identity_;
}

sf_count_t WavClip::read(short* out, sf_count_t frames) {
    const sf_count_t channels = spec_.channels;
    if (position_ < headFrames_) {
        const sf_count_t n = std::min(frames, headFrames_ - position_);
        std::memcpy(out, head_.data() + position_ * channels,
                    static_cast<size_t>(n * channels) * sizeof(short));
        position_ += n;
        fileAtPosition_ = false;
        return n;
    }
    if (!fileAtPosition_) {
        if (sf_seek(file_, position_, SEEK_SET) != position_)
            return 0;
        fileAtPosition_ = true;
    }
    const sf_count_t n = sf_readf_short(file_, out, frames);
    if (n <= 0)
        return 0;
    position_ += n;
    return n;
}
