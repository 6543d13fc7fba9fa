#pragma once

#include "platform/Sound.h"

#include <QString>

#include <memory>

// The alarm's player from the sound module, loaded on the first prepare or
// start: until a sound is near, the program maps none of the sound
// libraries. A module that is missing or not ours leaves the program
// silent, said once on standard error; nothing fails.
class ModuleSound : public Sound {
public:
    // The module at its place from the running program.
    ModuleSound();
    explicit ModuleSound(QString modulePath);
    ~ModuleSound() override;
    ModuleSound(const ModuleSound&) = delete;
    ModuleSound& operator=(const ModuleSound&) = delete;

    void play(const QString& wavFile) override;
    void prepare(const QString& wavFile) override;
    void release() override;

    bool loaded() const { return player_ != nullptr; }
    // Where the installed program (and the build tree) has the module:
    // fixed from the program's own folder.
    static QString besideProgram(const QString& exeFolder);

private:
    Sound* player();

    QString path_;
    bool tried_ = false;
    std::unique_ptr<Sound> player_;
};
