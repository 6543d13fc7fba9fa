#include "about/AboutBox.h"

#include <QAccessible>
#include <QApplication>
#include <QScopeGuard>

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <cmath>

namespace {

// The box of the title's coloured layer, in twips, worked out from the
// window's own font and outer size.
QRectF titleBox(const AboutBox& about) {
    QFont font = about.font();
    font.setPointSize(36);
    const QFontMetricsF metrics(font);
    const double tw = metrics.horizontalAdvance(QStringLiteral("Bellnote")) * 15;
    const double th = metrics.height() * 15;
    const double w = about.frameGeometry().width() * 15.0;
    const double h = about.frameGeometry().height() * 15.0;
    return {w / 2 - tw / 2, h / 2 - th / 2 - 700, tw, th};
}

struct Colours {
    int red = 0;
    int blue = 0;
    int black = 0;
};

Colours count(const QImage& image) {
    Colours c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xffffff;
            c.red += p == 0xff0000;
            c.blue += p == 0x0000ff;
            c.black += p == 0x000000;
        }
    }
    return c;
}

struct About {
    QPointer<AboutBox> about = new AboutBox;
    About() {
        about->show();
        if (!QTest::qWaitForWindowExposed(about))
            qFatal("the about box was not shown");
    }
    ~About() { delete about.data(); }
    Colours drawn() const { return count(about->grab().toImage()); }
};

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void caption() {
        About a;
        const QString expected = QStringLiteral("Bellnote  Version -%1.%2%3")
                                     .arg(EXPECTED_VERSION_MAJOR)
                                     .arg(EXPECTED_VERSION_MINOR)
                                     .arg(EXPECTED_VERSION_PATCH);
        QCOMPARE(a.about->windowTitle(), expected);
        QCOMPARE(AboutBox::maker(), QStringLiteral(EXPECTED_MAKER));
        QCOMPARE(AboutBox::contacts().size(), 2);
        QVERIFY(a.about->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(a.about->hasMouseTracking());
        QCOMPARE(a.about->size(), QSize(312, 209));
        QVERIFY(a.about->font().bold());
    }

    // The painted lines reach a screen reader as the box's description.
    void spokenLines() {
        About a;
        QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(a.about);
        QCOMPARE(acc->text(QAccessible::Name), AboutBox::caption());
        QCOMPARE(acc->text(QAccessible::Description),
                 (QStringList{"Bellnote", "Contact", AboutBox::maker()} + AboutBox::contacts())
                     .join('\n'));
    }

    // A dark desktop palette leaves the box light under its black lines:
    // at least 4.5:1 between the text and the face.
    void readableUnderADarkPalette() {
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(role, QColor(53, 53, 53));
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, QColor(220, 220, 220));
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
        About a;
        const QImage image = a.about->grab().toImage();
        const QColor face = image.pixelColor(2, 2);
        const auto luminance = [](const QColor& c) {
            const auto linear = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
                   0.0722 * linear(c.blueF());
        };
        const double contrast = (luminance(face) + 0.05) / (luminance(Qt::black) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        QVERIFY(a.drawn().black > 0);
    }

    void escapeCloses() {
        About a;
        QTest::keyClick(a.about, Qt::Key_Space);
        QVERIFY(a.about->isVisible());
        QTest::keyClick(a.about, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.about.isNull());
    }

    void opensRed() {
        About a;
        QVERIFY(!a.about->changeColor());
        const Colours c = a.drawn();
        QVERIFY(c.red > 50);
        QCOMPARE(c.blue, 0);
        QVERIFY(c.black > 50);
    }

    void hover_data() {
        QTest::addColumn<double>("dx"); // from the box's left edge, in twips; -1: the right edge
        QTest::addColumn<double>("dy"); // from its top edge; -1: the bottom edge
        QTest::addColumn<bool>("blue");
        QTest::newRow("centre") << 0.5 << 0.5 << true;
        QTest::newRow("on the left edge") << 0.0 << 0.5 << false;
        QTest::newRow("just inside the left edge") << 0.001 << 0.5 << true;
        QTest::newRow("on the right edge") << 1.0 << 0.5 << false;
        QTest::newRow("just inside the right edge") << 0.999 << 0.5 << true;
        QTest::newRow("on the top edge") << 0.5 << 0.0 << false;
        QTest::newRow("just inside the top edge") << 0.5 << 0.001 << true;
        QTest::newRow("on the bottom edge") << 0.5 << 1.0 << false;
        QTest::newRow("just inside the bottom edge") << 0.5 << 0.999 << true;
        QTest::newRow("left of it") << -0.2 << 0.5 << false;
        QTest::newRow("below it") << 0.5 << 1.5 << false;
        QTest::newRow("corner") << 0.0 << 0.0 << false;
    }

    void hover() {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, blue);
        About a;
        const QRectF box = titleBox(*a.about);
        const float x = float(box.left() + dx * box.width());
        const float y = float(box.top() + dy * box.height());
        // Start from the other colour, so that the move itself must set it.
        a.about->DrawAboutBox(!blue);
        a.about->Form_MouseMove(Qt::NoButton, Qt::NoModifier, x, y);
        QCOMPARE(a.about->changeColor(), blue);
        const Colours c = a.drawn();
        QCOMPARE(c.blue > 50, blue);
        QCOMPARE(c.red > 50, !blue);
    }

    void pointerMovesTurnTheTitleBlueAndBack() {
        About a;
        const QRectF box = titleBox(*a.about);
        const QPointF inside = box.center() / 15;
        const QPointF outside(2, a.about->height() - 2);
        for (const auto& [at, blue] : {std::pair{inside, true}, std::pair{outside, false}}) {
            QMouseEvent move(QEvent::MouseMove, at, a.about->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(a.about, &move);
            QCOMPARE(a.about->changeColor(), blue);
        }
    }

    void redrawKeepsTheDrawing() {
        About a;
        a.about->DrawAboutBox(true);
        const QImage first = a.about->grab().toImage();
        // Hidden and shown again, as when covered and uncovered.
        a.about->hide();
        a.about->show();
        QVERIFY(QTest::qWaitForWindowExposed(a.about));
        QCOMPARE(a.about->grab().toImage(), first);
        QVERIFY(count(first).blue > 50);
    }

    // The heading and the three contact lines: 10 points, centred, 300 twips
    // apart from the middle of the window down. The ink of each must sit where
    // the glyphs of that string at that size would.
    void contactLinesAtTheirPlaces_data() {
        QTest::addColumn<int>("line"); // 0 the heading, 1 the maker, 2 and 3 the addresses
        QTest::addColumn<double>("offset");
        QTest::newRow("Contact") << 0 << 0.0;
        QTest::newRow("maker") << 1 << 300.0;
        QTest::newRow("first address") << 2 << 600.0;
        QTest::newRow("second address") << 3 << 900.0;
    }
    void contactLinesAtTheirPlaces() {
        QFETCH(int, line);
        QFETCH(double, offset);
        const QString text =
            (QStringList{QStringLiteral("Contact"), AboutBox::maker()} + AboutBox::contacts())
                .at(line);
        About a;
        QFont font = a.about->font();
        font.setPointSize(10);
        const QFontMetricsF metrics(font);
        const double w = a.about->frameGeometry().width() * 15.0;
        const double h = a.about->frameGeometry().height() * 15.0;
        const double left = (w / 2 - metrics.horizontalAdvance(text) * 15 / 2) / 15;
        const double top = (h / 2 - metrics.height() * 15 / 2 + offset) / 15;
        const QRectF glyphs =
            metrics.tightBoundingRect(text).translated(left, top + metrics.ascent());

        // Look a little around it, less than half the gap to the next line.
        const QImage image = a.about->grab().toImage();
        const int background = qGray(a.about->palette().color(a.about->backgroundRole()).rgb());
        const QRect around = glyphs.toAlignedRect().adjusted(-12, -4, 12, 4);
        QRect ink;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (qGray(image.pixel(x, y)) < background - 48)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), qPrintable(text));
        const auto near = [](double actual, double expected) {
            return qAbs(actual - expected) <= 1.5;
        };
        const QString seen = QStringLiteral("%1: ink at %2,%3 %4x%5, glyphs at %6,%7 %8x%9")
                                 .arg(text)
                                 .arg(ink.x())
                                 .arg(ink.y())
                                 .arg(ink.width())
                                 .arg(ink.height())
                                 .arg(glyphs.x(), 0, 'f', 1)
                                 .arg(glyphs.y(), 0, 'f', 1)
                                 .arg(glyphs.width(), 0, 'f', 1)
                                 .arg(glyphs.height(), 0, 'f', 1);
        QVERIFY2(near(ink.left(), glyphs.left()) && near(ink.right() + 1, glyphs.right()) &&
                     near(ink.top(), glyphs.top()) && near(ink.bottom() + 1, glyphs.bottom()),
                 qPrintable(seen));
    }

    void titleLayersAreFortyTwipsApart() {
        About a;
        const QImage image = a.about->grab().toImage();
        // The topmost row holding each layer's colour: the black layer is
        // drawn 80 twips above the coloured one.
        auto topRow = [&](QRgb colour) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xffffff) == colour)
                        return y;
            return -1;
        };
        const int red = topRow(0xff0000);
        const int black = topRow(0x000000);
        QVERIFY(red > 0 && black >= 0);
        QVERIFY(qAbs((red - black) - 80 / 15.0) <= 1.5);
        const QRectF box = titleBox(*a.about);
        QVERIFY(red >= box.top() / 15 - 1 && red < box.bottom() / 15);
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
