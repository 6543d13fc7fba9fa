#include "XvfbDisplay.h"
#include "platform/linux/x11/X11AlertCover.h"
#include "platform/linux/x11/X11Session.h"

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The test plays the window manager and the other programs over a
// connection of its own; what the program reads goes over the toolkit's.
class TestX11Desktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        x_ = xcb_connect(nullptr, &screenNumber_);
        QVERIFY(x_ && !xcb_connection_has_error(x_));
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x_));
        for (int i = 0; i < screenNumber_; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        session_ = X11Session::ofApplication();
        QVERIFY(session_.has_value());
    }
    void cleanupTestCase() { xcb_disconnect(x_); }
    void cleanup() {
        for (xcb_window_t w : made_)
            xcb_destroy_window(x_, w);
        made_.clear();
        for (const char* property : {"_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"})
            xcb_delete_property(x_, root_, atom(property));
        sync();
    }

    void theToolkitsConnectionIsFound() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(session_.has_value());
    }

    // An XEmbed tray manager owns the screen's tray selection while it runs.
    void aTrayManagerIsSeenWhileItRuns() {
        QVERIFY(!session_->trayManagerRunning());
        const xcb_window_t manager = window(QRect(0, 0, 10, 10), false);
        const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber_);
        xcb_set_selection_owner(x_, manager, atom(selection.constData()), XCB_CURRENT_TIME);
        sync();
        QVERIFY(session_->trayManagerRunning());
        // Another screen's tray is not ours.
        xcb_set_selection_owner(x_, XCB_NONE, atom(selection.constData()), XCB_CURRENT_TIME);
        xcb_set_selection_owner(x_, manager, atom("_NET_SYSTEM_TRAY_S7"), XCB_CURRENT_TIME);
        sync();
        QVERIFY(!session_->trayManagerRunning());
        xcb_set_selection_owner(x_, manager, atom(selection.constData()), XCB_CURRENT_TIME);
        sync();
        QVERIFY(session_->trayManagerRunning());
        xcb_destroy_window(x_, manager);
        made_.removeAll(manager);
        sync();
        QVERIFY(!session_->trayManagerRunning());
    }

    // `stacking` is the window manager's list, bottom to top ("-": none);
    // `active` the active window ("-": none).
    void aFullScreenWindowOverTheAlertCoversIt_data() {
        QTest::addColumn<QString>("stacking");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("state"); // the other window's _NET_WM_STATE
        QTest::addColumn<bool>("overTheAlert");
        QTest::addColumn<bool>("mapped");
        QTest::addColumn<bool>("covered");
        QTest::newRow("full-screen, above the alert") << "alert other"
                                                      << "other"
                                                      << "fullscreen" << true << true << true;
        QTest::newRow("full-screen, below the alert") << "other alert"
                                                      << "other"
                                                      << "fullscreen" << true << true << false;
        QTest::newRow("above the alert, not full-screen") << "alert other"
                                                          << "other"
                                                          << "" << true << true << false;
        QTest::newRow("above, full-screen but iconified")
            << "alert other"
            << "other"
            << "fullscreen hidden" << true << true << false;
        QTest::newRow("above, full-screen on another desktop (unmapped)")
            << "alert other"
            << "other"
            << "fullscreen" << true << false << false;
        QTest::newRow("above, full-screen on another monitor")
            << "alert other"
            << "other"
            << "fullscreen" << false << true << false;
        QTest::newRow("no stacking list, the active window full-screen")
            << "-"
            << "other"
            << "fullscreen" << true << true << true;
        QTest::newRow("no stacking list, the alert active")
            << "-"
            << "alert"
            << "fullscreen" << true << true << false;
        QTest::newRow("no stacking list, the active window not full-screen")
            << "-"
            << "other"
            << "" << true << true << false;
        QTest::newRow("no stacking list, no active window")
            << "-"
            << "-"
            << "fullscreen" << true << true << false;
        QTest::newRow("a stacking list without the alert, the active window full-screen")
            << "other"
            << "other"
            << "fullscreen" << true << true << true;
    }
    void aFullScreenWindowOverTheAlertCoversIt() {
        QFETCH(QString, stacking);
        QFETCH(QString, active);
        QFETCH(QString, state);
        QFETCH(bool, overTheAlert);
        QFETCH(bool, mapped);
        const xcb_window_t alert = window(QRect(200, 150, 240, 100), true);
        const xcb_window_t other =
            window(overTheAlert ? QRect(0, 0, 640, 480) : QRect(640, 0, 640, 480), mapped);
        const auto id = [&](const QString& name) { return name == "alert" ? alert : other; };
        QList<quint32> states;
        for (const QString& s : state.split(' ', Qt::SkipEmptyParts))
            states << atom(("_NET_WM_STATE_" + s.toUpper().toLatin1()).constData());
        setItems(other, "_NET_WM_STATE", XCB_ATOM_ATOM, states);
        if (stacking != "-") {
            QList<quint32> list;
            for (const QString& name : stacking.split(' '))
                list << id(name);
            setItems(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, list);
        }
        if (active != "-")
            setItems(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {id(active)});
        sync();

        X11AlertCover cover(*session_);
        QVERIFY(cover.staysOnTop());
        QTEST(cover.covered(alert), "covered");
    }

    void aWindowThatHasGoneIsNotCovered() {
        const xcb_window_t other = window(QRect(0, 0, 640, 480), true);
        setItems(other, "_NET_WM_STATE", XCB_ATOM_ATOM, {atom("_NET_WM_STATE_FULLSCREEN")});
        setItems(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {other});
        const xcb_window_t gone = xcb_generate_id(x_);
        sync();
        X11AlertCover cover(*session_);
        QVERIFY(!cover.covered(gone));
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x_, xcb_intern_atom(x_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    xcb_window_t window(const QRect& area, bool mapped) {
        const xcb_window_t w = xcb_generate_id(x_);
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, w, root_, area.x(), area.y(), area.width(),
                          area.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        if (mapped)
            xcb_map_window(x_, w);
        made_ << w;
        return w;
    }
    void setItems(xcb_window_t w, const char* property, xcb_atom_t type,
                  const QList<quint32>& items) {
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, w, atom(property), type, 32, items.size(),
                            items.constData());
    }
    // Everything sent so far has reached the server, before the program's
    // connection asks.
    void sync() { std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr)); }

    xcb_connection_t* x_ = nullptr;
    int screenNumber_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::optional<X11Session> session_;
    QList<xcb_window_t> made_;
};

// The program's connection is the toolkit's: this test runs on a virtual X
// display of its own.
int main(int argc, char** argv) {
    XvfbDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(display.error()));
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestX11Desktop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_x11desktop.moc"
