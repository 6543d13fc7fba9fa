#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The alert of the main form "Bellnotefrm": an always-on-top window with the
// due entry's text, Ok and Delay by. What the buttons do is the alert
// engine's; this window only shows and reports.
class AlertWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget* parent = nullptr);

    // Start-up builds the controls right after the tray icon, so fonts load
    // after the icon is up; idempotent.
    void buildAlertControls();
    void setAlertText(const QString& text);
    // No change when already visible.
    void showAlert();
    void hideAlert();
    // Raises the window and sets its stay-on-top state afresh: a window
    // manager restacks a window whose state changes.
    void putOnTopAgain();

signals:
    void okClicked();
    void delayClicked(const QString& minutes);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layOutControls();
    void Form_Activate();

    QPlainTextEdit* alertText_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QLineEdit* delayMinutes_ = nullptr;
    QPushButton* delayButton_ = nullptr;
    QLabel* minutesLabel_ = nullptr;
    bool centred_ = false;
};
