#include "platform/linux/sound/ModuleSound.h"

#include "platform/linux/sound/SoundModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <dlfcn.h>

#include <utility>

ModuleSound::ModuleSound() : ModuleSound(besideProgram(QCoreApplication::applicationDirPath())) {}

ModuleSound::ModuleSound(QString modulePath) : path_(std::move(modulePath)) {}

// The module stays loaded: its libraries keep threads and exit handlers of
// their own, so unloading them is not safe.
ModuleSound::~ModuleSound() = default;

QString ModuleSound::besideProgram(const QString& exeFolder) {
    return QDir::cleanPath(
        QDir(exeFolder).filePath(QStringLiteral(BELLNOTE_SOUND_MODULE_FROM_BIN)));
}

Sound* ModuleSound::player() {
    if (tried_)
        return player_.get();
    tried_ = true;
    // Only ever this one file: a bare name would have the loader search for it.
    if (!QDir::isAbsolutePath(path_)) {
        qWarning("The alarm sound is off: no sound module at \"%s\"", qPrintable(path_));
        return nullptr;
    }
    void* module = ::dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qWarning("The alarm sound is off: %s", ::dlerror());
        return nullptr;
    }
    const auto make =
        reinterpret_cast<BellnoteSoundFactory>(::dlsym(module, BELLNOTE_SOUND_FACTORY));
    if (!make) {
        qWarning("The alarm sound is off: \"%s\" is no sound module of this program",
                 qPrintable(path_));
        ::dlclose(module);
        return nullptr;
    }
    player_.reset(make());
    return player_.get();
}

void ModuleSound::play(const QString& wavFile) {
    if (Sound* sound = player())
        sound->play(wavFile);
}

void ModuleSound::prepare(const QString& wavFile) {
    if (Sound* sound = player())
        sound->prepare(wavFile);
}

void ModuleSound::release() {
    // Nothing loaded, nothing held.
    if (player_)
        player_->release();
}
