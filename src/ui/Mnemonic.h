#pragma once

#include <QString>

// A caption as it is read out: without the "&" that marks its access key.
QString withoutMnemonic(QString caption);
