#include "platform/windows/WinMmSound.h"

#include "platform/windows/WidePath.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

void WinMmSound::play(const QString& wavFile) {
    // SND_NODEFAULT: a missing file stays silent rather than ringing the
    // system's default sound.
    PlaySoundW(WidePath(wavFile).get(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}
