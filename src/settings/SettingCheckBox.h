#pragma once

#include <QCheckBox>

// A check box that can show a stored greyed state, while the user's clicks
// only check and uncheck it.
class SettingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    SettingCheckBox(const QString& caption, QWidget* parent = nullptr);

    // The stored state: 0 unchecked, 1 checked, 2 greyed; anything else is
    // failure 5.
    void setState(int state);
    int state() const;

protected:
    void nextCheckState() override;
    // The whole box answers a click, as on the platform the layout comes
    // from, also where a shorter caption leaves it blank.
    bool hitButton(const QPoint& pos) const override;
};
