#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class SettingCheckBox;
class BellnoteError;
struct Services;

// The settings dialog. It reads the settings when it is made and writes all
// of them back on every close, however it is closed. When any of them cannot
// be written it says so and stays open with what the user set; the next close
// tries again and then closes whatever happens. Closing deletes it, so make
// it with new, also for exec().
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(Services& services, QWidget* parent = nullptr);

    void CloseCmd_Click();
    void SelSoundCmd_Click();

    void done(int result) override;

    // The second line of the box that reports a failed save.
    static QString notSavedText();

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
    // Writes every setting back; the first failure, if any.
    std::optional<BellnoteError> Form_Unload();
    // Saves, reporting a failure; false while the dialog should stay open.
    bool saveForClose();

    Services& services_;
    bool saved_ = false;            // written back since it was shown
    bool saveFailureShown_ = false; // the user was told that a save failed

    // The controls; each carries its form name as its object name.
    SettingCheckBox* startupCheck_ = nullptr; // StartupChkbx
    SettingCheckBox* soundCheck_ = nullptr;   // SndChkbx
    QPushButton* closeButton_ = nullptr;      // CloseCmd
    QPushButton* soundButton_ = nullptr;      // SelSoundCmd
    SettingCheckBox* batteryCheck_ = nullptr; // enbatalrmchkbx
    QLineEdit* thresholdBox_ = nullptr;       // BAT_ALRM_VALUE
};
