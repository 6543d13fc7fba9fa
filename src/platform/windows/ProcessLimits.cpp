#include "platform/ProcessLimits.h"

#include <cstdio>

// Windows limits no handles per process; what it limits is the C run-time's
// streams (512 unless raised), which the libraries below Qt may use.
qint64 raiseOpenFileLimit() {
    constexpr int CrtMaximum = 8192;
    if (_getmaxstdio() < CrtMaximum)
        _setmaxstdio(CrtMaximum);
    return _getmaxstdio();
}
