#pragma once

#include "platform/FileDialogs.h"

// The file-open dialog as QFileDialog.
class QtFileDialogs : public FileDialogs {
public:
    QString getOpenFileName(const OpenFileRequest& request) override;
};
