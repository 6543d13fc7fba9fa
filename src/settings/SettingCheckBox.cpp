#include "settings/SettingCheckBox.h"

#include "platform/BellnoteError.h"

SettingCheckBox::SettingCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
    setTristate(true);
}

void SettingCheckBox::setState(int state) {
    switch (state) {
    case 0:
        setCheckState(Qt::Unchecked);
        break;
    case 1:
        setCheckState(Qt::Checked);
        break;
    case 2:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        throw BellnoteError::invalidArgument();
    }
}

int SettingCheckBox::state() const {
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void SettingCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool SettingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
