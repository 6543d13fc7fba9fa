// Staying on top on Windows: the window toolkit's flag reaches the native
// window as WS_EX_TOPMOST and leaves it again, without moving or resizing it.
// Runs on the windows platform (a virtual X display under Wine).

#include "platform/Topmost.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <windows.h>

namespace {

bool nativeTopmost(QWidget& window) {
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

} // namespace

class TestWindowsTopmost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("windows")); }

    void topmostComesAndGoes() {
        QWidget window;
        window.setGeometry(100, 120, 312, 115);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();
        QVERIFY(!nativeTopmost(window));

        SetTopmost(&window);
        QTRY_VERIFY(nativeTopmost(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);

        ClearTopmost(&window);
        QTRY_VERIFY(!nativeTopmost(window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);
    }
};

QTEST_MAIN(TestWindowsTopmost)
#include "tst_windowstopmost.moc"
