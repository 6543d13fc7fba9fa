#include "ui/TwipLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtMath>

namespace TwipLayout {

namespace {

constexpr int Gap = 4; // pixels between a grown label and its neighbour

QSize buttonNeed(const QPushButton* button) {
    // The caption's own room; the style's minimum button width is no caption need.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const QStyle* style = button->style();
    const int pad = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                         style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    return text + QSize(pad, pad);
}

} // namespace

QSize need(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QPushButton*>(widget))
        return buttonNeed(button);
    return widget->sizeHint();
}

void place(QWidget* widget, const QRect& pixels, Anchor anchor) {
    const QSize wanted = need(widget);
    QRect r = pixels;
    if (wanted.width() > r.width()) {
        const int extra = wanted.width() - r.width();
        switch (anchor) {
        case Anchor::Left:
            r.setWidth(wanted.width());
            break;
        case Anchor::Centre:
            r.adjust(-extra / 2, 0, extra - extra / 2, 0);
            break;
        case Anchor::Right:
            r.setLeft(r.left() - extra);
            break;
        }
    }
    if (wanted.height() > r.height()) {
        const int extra = wanted.height() - r.height();
        r.adjust(0, -extra / 2, 0, extra - extra / 2);
    }
    widget->setGeometry(r);
}

void fitToTextFromRight(QLabel* label, int rightEdge) {
    const QSize wanted = label->sizeHint();
    const int height = qMax(label->height(), wanted.height());
    label->setGeometry(rightEdge - wanted.width() + 1, label->y(), wanted.width(), height);
}

void keepClearOf(const QWidget* label, QWidget* buddy) {
    const int left = label->geometry().right() + 1 + Gap;
    if (left <= buddy->x())
        return;
    QRect r = buddy->geometry();
    r.setLeft(left);
    buddy->setGeometry(r);
}

} // namespace TwipLayout
