#pragma once

// Checks that hold for every window: each control inside its parent, no two
// overlapping, no caption cut, and the keyboard going through the controls
// in their listed order. Call them last in a test (or check
// QTest::currentTestFailed() after them): a failure returns from the check.

#include "ui/Mnemonic.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

namespace WindowChecks {

// The window's own controls: named widgets inside it, not the toolkit's inner
// parts ("qt_…") nor pop-up menus, which are windows of their own.
inline QList<QWidget*> controls(const QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isWindow() && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")))
            found << w;
    }
    return found;
}

inline QString where(const QWidget* w) {
    const QRect g = w->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5 in %6")
        .arg(w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(w->parentWidget()->objectName());
}

inline void insideParents(const QWidget* window) {
    const QList<QWidget*> all = controls(window);
    QVERIFY(!all.isEmpty());
    for (const QWidget* w : all)
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(where(w)));
}

// Pairs of object names that share a place by design (say two groups of
// which only one is ever visible).
using SharedPlaces = QList<QPair<QString, QString>>;

inline void noOverlaps(const QWidget* window, const SharedPlaces& shared = {}) {
    const auto isShared = [&](const QString& a, const QString& b) {
        return shared.contains({a, b}) || shared.contains({b, a});
    };
    const QList<QWidget*> all = controls(window);
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            const QWidget* a = all[i];
            const QWidget* b = all[j];
            if (a->parentWidget() != b->parentWidget() ||
                isShared(a->objectName(), b->objectName()))
                continue;
            QVERIFY2(!a->geometry().intersects(b->geometry()),
                     qPrintable(where(a) + QStringLiteral(" / ") + where(b)));
        }
    }
}

inline QStringList items(const QComboBox* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

// Labels, buttons and check boxes show their whole caption; every item of a
// drop-down list fits its field.
inline void captionsNotCut(const QWidget* window) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QSize text = label->fontMetrics().size(0, label->text());
        QVERIFY2(label->contentsRect().width() >= text.width() &&
                     label->contentsRect().height() >= text.height(),
                 qPrintable(where(label)));
    }
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        const int room = button->width() -
                         2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(room >= button->fontMetrics().horizontalAdvance(withoutMnemonic(button->text())),
                 qPrintable(where(button)));
        QVERIFY2(button->height() >= button->fontMetrics().height(), qPrintable(where(button)));
    }
    for (const QCheckBox* check : window->findChildren<QCheckBox*>()) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QRect contents =
            check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        QVERIFY2(contents.width() >=
                         check->fontMetrics().horizontalAdvance(withoutMnemonic(check->text())) &&
                     contents.height() >= check->fontMetrics().height(),
                 qPrintable(where(check)));
    }
    for (const QComboBox* list : window->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (const QString& item : items(list))
            QVERIFY2(field.width() >= list->fontMetrics().horizontalAdvance(item),
                     qPrintable(list->objectName() + QStringLiteral(": ") + item));
    }
}

// The named controls that take the focus by Tab, in focus-chain order from
// `first` round to it again.
inline QStringList focusChain(QWidget* first) {
    QStringList seen;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith(QLatin1String("qt_")) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    return seen;
}

inline void tabOrder(const QWidget* window, const QStringList& expected) {
    QVERIFY(!expected.isEmpty());
    auto* first = window->findChild<QWidget*>(expected.first());
    QVERIFY2(first, qPrintable(expected.first()));
    QCOMPARE(focusChain(first), expected);
}

// What a screen reader is told: every control has a name a person would say,
// never the object name the program finds it by; the window too.
inline void spokenNames(QWidget* window) {
    QList<QWidget*> all = controls(window);
    all.prepend(window);
    for (QWidget* w : all) {
        const QString what = w->isWindow() ? w->objectName() : where(w);
        QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(acc, qPrintable(what));
        const QString name = acc->text(QAccessible::Name);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(what + QStringLiteral(" has no name")));
        QVERIFY2(name != w->objectName(), qPrintable(what + QStringLiteral(" is named ") + name));
    }
}

// A caption that labels a control is its label for a screen reader too.
inline void labels(QWidget* label, QWidget* control) {
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(control);
    QVERIFY(acc);
    bool found = false;
    for (const auto& [other, relation] : acc->relations(QAccessible::Label))
        found = found || other->object() == label;
    QVERIFY2(found, qPrintable(where(label) + QStringLiteral(" does not label ") + where(control)));
}

} // namespace WindowChecks
