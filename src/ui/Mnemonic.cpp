#include "ui/Mnemonic.h"

QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}
