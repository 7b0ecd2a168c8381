// SPDX-License-Identifier: GPL-3.0-or-later
// The plain message's place on the screen, frame included, inside a window
// manager's frames under an X server of its own: with x, y, z in the three
// coefficient boxes the third button shows it three times, and each time its
// frame is centred in the work area, the part of the screen the window
// manager leaves to windows (its taskbar excluded).
//
//   message_position_test [Qt Test options]    (run by run-under-xvfb --wm)
#include <xcb/xcb.h>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "qt_xcb.h"
#include "x11_close.h"

#include "ui_test_support.h"

namespace {

using kvadrat::test::Atom;

// The named property of a window as 32-bit values, if it has one.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* x, xcb_window_t window, const char* name) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, Atom(x, name), XCB_ATOM_CARDINAL, 0, 64), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        values.resize(std::size_t(xcb_get_property_value_length(reply)) / 4);
        std::memcpy(values.data(), xcb_get_property_value(reply), values.size() * 4);
    }
    std::free(reply);
    return values;
}

// The window as the window manager shows it, frame included, in root
// coordinates; nothing while the window manager has not framed it.
std::optional<QRect> FramedGeometry(xcb_connection_t* x, xcb_window_t root, xcb_window_t window) {
    const std::vector<std::uint32_t> extents = Cardinals(x, window, "_NET_FRAME_EXTENTS");
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    std::optional<QRect> framed;
    if (extents.size() == 4 && extents[2] > 0 && place && geometry)
        framed = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height)
                     .adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    std::free(place);
    std::free(geometry);
    return framed;
}

QString Show(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The centre of a rectangle in half pixels, so that even sizes count exactly.
QPoint Centre2(const QRect& r) { return QPoint(2 * r.x() + r.width(), 2 * r.y() + r.height()); }

// The work area, the window framed, then the three messages, each as its
// own row.
class MessagePositionTest : public QObject {
    Q_OBJECT
public:
    explicit MessagePositionTest(kvadrat::TApplication& app) : app_(app) {}

private slots:
    void initTestCase();
    void workAreaLeavesOutTaskbar();
    void threeMessages();
    void centred_data();
    void centred();

private:
    kvadrat::TApplication& app_;
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0;
    QRect work_area_;
    kvadrat::test::DataFolder folder_;
    std::unique_ptr<kvadrat::TForm1> form_;
    std::vector<std::optional<QRect>> frames_;
};

void MessagePositionTest::initTestCase() {
    x_ = kvadrat::test::QtXcbConnection(app_, "message_position_test");
    QVERIFY(x_);
    root_ = kvadrat::test::RootWindow(x_);
    // The work area as the window manager announces it, for the first desktop.
    const std::vector<std::uint32_t> announced = Cardinals(x_, root_, "_NET_WORKAREA");
    QVERIFY2(announced.size() >= 4, "the window manager announces its work area");
    work_area_ = QRect{int(announced[0]), int(announced[1]), int(announced[2]), int(announced[3])};

    form_ = kvadrat::test::CreateForm(app_);
    form_->show();
    QElapsedTimer clock;
    clock.start();
    while (!FramedGeometry(x_, root_, xcb_window_t(form_->winId())) && clock.elapsed() < 10000) QTest::qWait(20);
    QVERIFY2(FramedGeometry(x_, root_, xcb_window_t(form_->winId())).has_value(),
             "the window manager frames the window");
    QTest::qWait(300);
}

void MessagePositionTest::workAreaLeavesOutTaskbar() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    QVERIFY2(work_area_ != QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels),
             qPrintable(QStringLiteral("the work area %1 leaves out the taskbar").arg(Show(work_area_))));
}

// Each message once the window manager has framed and placed it, as long
// as its frame has stayed in one place for a while.
void MessagePositionTest::threeMessages() {
    QElapsedTimer clock;
    QTimer watcher;
    watcher.setInterval(20);
    std::optional<QRect> last;
    QElapsedTimer still;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            last.reset();
            return;
        }
        const std::optional<QRect> framed = FramedGeometry(x_, root_, xcb_window_t(box->winId()));
        if (framed != last || !framed) {
            last = framed;
            still.start();
        }
        // A busy machine can leave a message where Qt put it for a while
        // before the window manager centres it: a second of stillness.
        if (still.elapsed() < 1000 && clock.elapsed() < 10000) return;
        frames_.push_back(framed);
        last.reset();
        clock.start();
        box->buttons().first()->click();
    });
    for (const auto& [box, text] :
         {std::pair{kvadrat::Box::Edit1, u"x"}, {kvadrat::Box::Edit2, u"y"}, {kvadrat::Box::Edit3, u"z"}})
        form_->SetText(box, text);
    form_->activateWindow();
    QTest::qWait(200);
    clock.start();
    watcher.start();
    form_->Button3->click();
    watcher.stop();
    QVERIFY2(frames_.size() == 3,
             qPrintable(QStringLiteral("x, y and z give three messages (%1)").arg(frames_.size())));
}

void MessagePositionTest::centred_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < 3; ++i) QTest::addRow("message %d", i + 1) << i;
}

void MessagePositionTest::centred() {
    QFETCH(int, index);
    QVERIFY2(std::size_t(index) < frames_.size(), "the message came up");
    const std::optional<QRect>& frame = frames_[std::size_t(index)];
    QVERIFY2(frame.has_value(), "the message is framed by the window manager");
    const QPoint off = Centre2(*frame) - Centre2(work_area_);
    // Within a pixel each way: an odd difference of sizes splits unevenly.
    QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2,
             qPrintable(QStringLiteral("at %1 it is centred in the work area %2 (off by %3, %4 half pixels)")
                            .arg(Show(*frame), Show(work_area_))
                            .arg(off.x())
                            .arg(off.y())));
}

}  // namespace

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<MessagePositionTest>(app);
}

#include "message_position_test.moc"
