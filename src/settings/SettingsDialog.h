#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class SettingCheckBox;
class BellnoteError;
struct Services;

// The settings dialog. It reads the settings when it is made and writes all
// of them back on every close, however it is closed. Closing deletes it, so
// make it with new, also for exec().
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(Services& services, QWidget* parent = nullptr);

    void CloseCmd_Click();
    void SelSoundCmd_Click();

    void done(int result) override;

signals:
    // After each close has written the settings back.
    void settingsSaved();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFailure(const BellnoteError& error);
    void buildControls();
    void layOverBlanks();
    void Form_Load();
    void Form_Unload();
    void unloadOnce();

    Services& services_;
    bool unloaded_ = false;

    // The controls; each carries its form name as its object name.
    SettingCheckBox* startupCheck_ = nullptr; // StartupChkbx
    SettingCheckBox* soundCheck_ = nullptr;   // SndChkbx
    QPushButton* closeButton_ = nullptr;      // CloseCmd
    QPushButton* soundButton_ = nullptr;      // SelSoundCmd
    SettingCheckBox* batteryCheck_ = nullptr; // enbatalrmchkbx
    QLineEdit* thresholdBox_ = nullptr;       // BAT_ALRM_VALUE
};
