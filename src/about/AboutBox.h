#pragma once

#include <QStringList>
#include <QWidget>

// The about box: the version in its caption and the program's name drawn in
// three layers, blue while the pointer is on it. Closing it deletes it.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    static QString caption();
    static QString maker();
    static QStringList contacts();

    // Redraws the whole box; the title's top layer blue when ChangeColor is true, else red.
    void DrawAboutBox(bool ChangeColor);
    bool changeColor() const { return changeColor_; }

    // X and Y in twips, in the client area.
    void Form_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Escape closes the box, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    // The outer size of the window, in twips.
    QSizeF outerTwips() const;
    QFont fontOfSize(int points) const;

    bool changeColor_ = false;
};
