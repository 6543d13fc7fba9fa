#pragma once

#include "platform/BellnoteError.h"

#include <QString>

// A failed Windows call as the program reports it: the system's error code is
// the number, so "Error N: ..." reads as on Linux, where N is the errno value.
// The codes a schedule or sound write meets have fixed words of ours (below),
// translated like every other text and the same on every Windows language and
// under Wine; any other code takes the system's own message for it.
//
//   code  name                         description
//      2  ERROR_FILE_NOT_FOUND         The system cannot find the file specified.
//      3  ERROR_PATH_NOT_FOUND         The system cannot find the path specified.
//      5  ERROR_ACCESS_DENIED          Access is denied.
//     19  ERROR_WRITE_PROTECT          The media is write protected.
//     21  ERROR_NOT_READY              The device is not ready.
//     32  ERROR_SHARING_VIOLATION      The process cannot access the file because it
//                                      is being used by another process.
//     33  ERROR_LOCK_VIOLATION         The process cannot access the file because
//                                      another process has locked a portion of the file.
//     39  ERROR_HANDLE_DISK_FULL       The disk is full.
//    112  ERROR_DISK_FULL              There is not enough space on the disk.
//    206  ERROR_FILENAME_EXCED_RANGE   The filename or extension is too long.
//   1224  ERROR_USER_MAPPED_FILE       The requested operation cannot be performed on
//                                      a file with a user-mapped section open.
namespace WindowsError {

BellnoteError fromCode(unsigned long code);
// fromCode(GetLastError())
BellnoteError last();
// The words for a code: ours from the table, else the system's, else
// "Unknown error N".
QString description(unsigned long code);

} // namespace WindowsError
