#pragma once

#include <QString>
#include <QStringList>

// The modal file-open dialog, behind a seam.
struct OpenFileRequest {
    QStringList filters;    // Qt name filters, e.g. "All files (*)"
    QString selectedFilter; // the one selected first
    QString initialName;    // file name preset in the dialog, may be empty
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Returns the chosen file's full path, or an empty string on cancel.
    virtual QString getOpenFileName(const OpenFileRequest& request) = 0;
};
