#include "ui/Mnemonic.h"
#include "ui/ScreenCentre.h"
#include "ui/TwipLayout.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QString LongCaption = QStringLiteral("&A caption far wider than its box");

} // namespace

class TestWindowKit : public QObject {
    Q_OBJECT
private slots:
    void twipsRoundToPixels() {
        QCOMPARE(Twips::toPixels(0), 0);
        QCOMPARE(Twips::toPixels(7), 0);
        QCOMPARE(Twips::toPixels(8), 1);
        QCOMPARE(Twips::toPixels(1253), 84);
        QCOMPARE(Twips::toPixels(4680, 3135), QSize(312, 209));
        QCOMPARE(Twips::toPixels(2482, 2640, 1740, 210), QRect(165, 176, 116, 14));
    }

    void truncatingVariantDropsThePartOfAPixel() {
        QCOMPARE(Twips::toPixelsTruncated(1560, 1253, 495, 375), QRect(104, 83, 33, 25));
        QCOMPARE(Twips::toPixelsTruncated(14, 29, 15, 44), QRect(0, 1, 1, 2));
    }

    void fractionalConversions() {
        QCOMPARE(Twips::fromPixels(2.5), 37.5);
        QCOMPARE(Twips::toPixelsF(37.5), 2.5);
        QCOMPARE(Twips::toPixelsF(Twips::fromPixels(209)), 209.0);
    }

    void mnemonicGoes_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("first letter") << "&Save Bellnote"
                                      << "Save Bellnote";
        QTest::newRow("inside a word") << "A&bout Bellnote"
                                       << "About Bellnote";
        QTest::newRow("none") << "Start at Windows startup"
                              << "Start at Windows startup";
        QTest::newRow("blanks kept") << "Enable &Battery Alarm   %"
                                     << "Enable Battery Alarm   %";
    }
    void mnemonicGoes() {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(withoutMnemonic(caption), spoken);
    }

    void centredOnThePrimaryScreen() {
        QWidget window;
        window.setFixedSize(200, 100);
        window.move(0, 0);
        centreOnScreen(window);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.width() > 200 && area.height() > 100);
        QCOMPARE(window.pos(), area.center() - QPoint(99, 49));
    }

    // The frame arrives once the window shows; the window is centred with it.
    void frameCentredOnceShown() {
        QWidget window;
        window.setFixedSize(200, 100);
        centreOnScreen(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        QVERIFY2(frame != window.geometry(), "this platform gives the window no frame");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_COMPARE(window.frameGeometry().center(), area.center());
    }

    // Moved by a person after it was centred, the window stays where it was put.
    void movedWindowStays() {
        QWidget window;
        window.setFixedSize(200, 100);
        centreOnScreen(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_COMPARE(window.frameGeometry().center(), area.center());
        window.move(area.topLeft() + QPoint(30, 40));
        QTest::qWait(50);
        QCOMPARE(window.pos(), area.topLeft() + QPoint(30, 40));
    }

    void roomyBoxIsKept() {
        QWidget parent;
        auto* button = new QPushButton(QStringLiteral("&Ok"), &parent);
        const QRect box(10, 20, 300, 60);
        TwipLayout::place(button, box);
        QCOMPARE(button->geometry(), box);
    }

    // A box too narrow for its caption grows to the caption's need, keeping the
    // edge or the middle that its anchor names.
    void narrowBoxGrowsFromItsAnchor_data() {
        QTest::addColumn<int>("anchor");
        QTest::newRow("left") << int(TwipLayout::Anchor::Left);
        QTest::newRow("centre") << int(TwipLayout::Anchor::Centre);
        QTest::newRow("right") << int(TwipLayout::Anchor::Right);
    }
    void narrowBoxGrowsFromItsAnchor() {
        QFETCH(int, anchor);
        QWidget parent;
        auto* button = new QPushButton(LongCaption, &parent);
        const QRect box(100, 20, 30, 40);
        const QSize need = TwipLayout::need(button);
        QVERIFY(need.width() > box.width());
        TwipLayout::place(button, box, TwipLayout::Anchor(anchor));
        const QRect g = button->geometry();
        QCOMPARE(g.width(), need.width());
        QVERIFY(g.contains(box));
        switch (TwipLayout::Anchor(anchor)) {
        case TwipLayout::Anchor::Left:
            QCOMPARE(g.left(), box.left());
            break;
        case TwipLayout::Anchor::Centre:
            QVERIFY(qAbs(g.center().x() - box.center().x()) <= 1);
            break;
        case TwipLayout::Anchor::Right:
            QCOMPARE(g.right(), box.right());
            break;
        }
    }

    // A button needs room for its caption, not the style's minimum width.
    void buttonNeedIsItsCaption() {
        QPushButton wide(LongCaption);
        QPushButton narrow(QStringLiteral("&Ok"));
        const int captionGap = wide.fontMetrics().horizontalAdvance(withoutMnemonic(LongCaption)) -
                               narrow.fontMetrics().horizontalAdvance(QStringLiteral("Ok"));
        QCOMPARE(TwipLayout::need(&wide).width() - TwipLayout::need(&narrow).width(), captionGap);
        QVERIFY(TwipLayout::need(&narrow).width() >=
                narrow.fontMetrics().horizontalAdvance(QStringLiteral("Ok")));
    }

    void lowBoxGrowsAboutItsMiddle() {
        QWidget parent;
        auto* label = new QLabel(QStringLiteral("Hrs"), &parent);
        const QRect box(10, 50, 100, 4);
        TwipLayout::place(label, box);
        const QRect g = label->geometry();
        QCOMPARE(g.height(), label->sizeHint().height());
        QVERIFY(qAbs(g.center().y() - box.center().y()) <= 1);
        QCOMPARE(g.left(), box.left());
        QCOMPARE(g.width(), box.width());
    }

    void buddyMovesClearOfAGrownLabel() {
        QWidget parent;
        auto* label = new QLabel(QStringLiteral("Type of Task :"), &parent);
        auto* buddy = new QWidget(&parent);
        label->setGeometry(10, 10, 100, 14);
        buddy->setGeometry(90, 8, 200, 22);
        TwipLayout::keepClearOf(label, buddy);
        QCOMPARE(buddy->geometry(), QRect(label->geometry().right() + 5, 8, 90 + 200 - 114, 22));

        buddy->setGeometry(200, 8, 100, 22);
        TwipLayout::keepClearOf(label, buddy);
        QCOMPARE(buddy->geometry(), QRect(200, 8, 100, 22));
    }

    void labelFitsItsTextFromTheRight() {
        QWidget parent;
        auto* label = new QLabel(QStringLiteral("100%"), &parent);
        label->setGeometry(400, 30, 5, 4);
        TwipLayout::fitToTextFromRight(label, 436);
        const QRect g = label->geometry();
        QCOMPARE(g.right(), 436);
        QCOMPARE(g.width(), label->sizeHint().width());
        QCOMPARE(g.top(), 30);
        QCOMPARE(g.height(), label->sizeHint().height());
    }
};

QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
