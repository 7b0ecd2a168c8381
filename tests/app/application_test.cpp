// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell: the title rule, the failure report's text through
// the guard, and what each kind of failure shows.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "app/application.h"
#include "app/failure_report.h"
#include "app/message_box.h"
#include "report_cases.h"
#include "solver/click_outcome.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::BoxAnswerer;

namespace {

// Throws whatever it is given from its own event handling.
class Thrower : public QObject {
public:
    std::function<void()> fail;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) fail();
        return QObject::event(event);
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
public:
    explicit ApplicationTest(TApplication& app) : app_(app) {}

private slots:
    void titleFromExecutable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // clang-format would break each row between its two texts.
        // clang-format off
        QTest::newRow("upper case with extension") << "/opt/x/ROOTS.EXE" << "Roots";
        QTest::newRow("cut at the first full stop") << "/opt/x/quad.solver.exe" << "quad";
        QTest::newRow("first character keeps its case") << "/usr/bin/kvadrat" << "kvadrat";
        QTest::newRow("Czech letters lowered") << "/x/ŽLUŤOUČKÝ.bin" << "Žluťoučký";
        QTest::newRow("dot file gives nothing") << "/x/.hidden" << "";
        QTest::newRow("astral first character") << "/x/\U0001D400BC" << "\U0001D400bc";
        // clang-format on
    }
    void titleFromExecutable() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromExecutable(path), title);
    }

    // The report's text through the guard, for each row of the rule.
    void guardShowsTheReportText() {
        Thrower thrower;
        for (const auto& c : testing::kReportRuleCases) {
            BoxAnswerer answerer;
            thrower.fail = [&c] { throw EConvertError(std::u16string(c.message)); };
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].text, ToQString(c.shown));
        }
    }

    // What reaches the user from the event loop's guard.
    void guardShowsEachKindOfFailure() {
        Thrower thrower;
        BoxAnswerer answerer;
        const auto post = [&](std::function<void()> fail) {
            thrower.fail = std::move(fail);
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        };
        post([] { throw EAbort(u"never shown"); });
        QVERIFY(answerer.boxes.empty());

        post([] { throw EConvertError(u"<b>not</b> markup"); });
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("<b>not</b> markup."));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(answerer.boxes[0].title, app_.Title);

        post([] { throw EConvertError(u""); });
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        QCOMPARE(answerer.boxes[1].text, QString());

        // Not one of the program's kinds: the last-resort box, and the program goes on.
        post([] { throw std::runtime_error("disk on fire"); });
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
        QCOMPARE(answerer.boxes[2].title, QStringLiteral("Application Error"));
        QVERIFY2(answerer.boxes[2].text.startsWith(QStringLiteral("Exception std::runtime_error in module ")),
                 qPrintable(answerer.boxes[2].text));
        QVERIFY(answerer.boxes[2].text.endsWith(QStringLiteral("\ndisk on fire.\n")));

        post([] {});
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
    }

    // The whole message can be copied, markup and all, as the plain text it is.
    void boxTextIsCopiedWhole() {
        BoxAnswerer answerer;
        QString copied;
        answerer.inspect = [&copied](QMessageBox& box) {
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
        };
        const QString text = QStringLiteral("'<i>%1</i>' is not a valid floating point value").arg(QString(5000, u'9'));
        app_.ShowPlainMessage(ToU16String(text));
        QCOMPARE(copied, text);
        try {
            throw EConvertError(ToU16String(text));
        } catch (...) {
            app_.HandleException();
        }
        QCOMPARE(copied, text + u'.');
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
    }

    // A text too long for the label scrolls in the box, and the box stays on
    // the screen with its OK button in reach; a short one keeps the label.
    void longTextStaysUsable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failure");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<QSize>("window");  // the active window the box is centred on, if any
        QTest::addColumn<int>("key");       // what answers the box
        const QString digits(100000 - 41, u'9');
        QString words;
        for (int i = 0; words.size() < 100000; ++i) words += QStringLiteral("slovo%1 ").arg(i % 1000);
        words.truncate(100000);
        const QSize none;
        const QString overflow = QStringLiteral("Floating point overflow");
        const int enter = Qt::Key_Return, esc = Qt::Key_Escape;
        QTest::newRow("short plain message")
            << QStringLiteral("Chyba v zadaném čísle!") << false << false << none << enter;
        QTest::newRow("short failure report") << overflow << true << false << none << esc;
        QTest::newRow("one long word") << QStringLiteral("'%1' is not a valid floating point value").arg(digits) << true
                                       << true << none << esc;
        QTest::newRow("many words") << words << false << true << none << enter;
        // Centred on a window larger than the screen, the box meets the screen's edges.
        QTest::newRow("over a large window") << overflow << true << false << QSize(4000, 3000) << enter;
        QTest::newRow("long, over a large window") << words << false << true << QSize(4000, 3000) << esc;
    }
    void longTextStaysUsable() {
        QFETCH(QString, text);
        QFETCH(bool, failure);
        QFETCH(bool, scrolls);
        QFETCH(QSize, window);
        QFETCH(int, key);
        QWidget parent;
        if (window.isValid()) {
            parent.setGeometry(QRect(QPoint(0, 0), window));
            parent.show();
            parent.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&parent));
        }
        struct {
            bool on_screen = false, ok_inside = false, ok_focused = false, ok_default = false;
            bool label_shown = false, area_shown = false, closed_by_key = false;
            QString copied_from_ok, copied_from_area, copied_selection, shown;
        } seen;
        BoxAnswerer answerer;
        answerer.inspect = [&seen, key](QMessageBox& box) {
            auto* ok = qobject_cast<QPushButton*>(box.buttons().value(0));
            QLabel* label = qt_message_box::TextLabel(box);
            auto* area = box.findChild<QPlainTextEdit*>();
            if (!ok || !label) return;
            seen.on_screen = box.screen()->availableGeometry().contains(box.frameGeometry());
            seen.ok_inside = ok->isVisible() && box.rect().contains(QRect(ok->mapTo(&box, QPoint()), ok->size()));
            // The focus arrives with the activation, as a window manager gives it. (A box
            // over an active window counts as active before it is activated itself.)
            seen.ok_focused = QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; }) &&
                              QApplication::focusWidget() == ok;
            seen.ok_default = ok->isDefault();
            seen.label_shown = label->isVisible();
            seen.area_shown = area && area->isVisible();
            const auto copy = [](QWidget* from) {
                QGuiApplication::clipboard()->clear();
                QTest::keyClick(from, Qt::Key_C, Qt::ControlModifier);
                return QGuiApplication::clipboard()->text();
            };
            seen.copied_from_ok = copy(ok);
            if (area) {
                seen.shown = area->toPlainText();
                area->setFocus(Qt::MouseFocusReason);
                seen.copied_from_area = copy(area);
                for (int i = 0; i < 5; ++i) QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier);
                seen.copied_selection = copy(area);
                // Enter and Esc reach the box through the text area.
                QTest::keyClick(area, Qt::Key(key));
            } else {
                seen.shown = label->text();
                QTest::keyClick(ok, Qt::Key(key));
            }
            seen.closed_by_key = !box.isVisible();
        };
        if (failure) {
            try {
                throw EConvertError(ToU16String(text));
            } catch (...) {
                app_.HandleException();
            }
            text = ToQString(FailureReportText(ToU16String(text)));
        } else {
            app_.ShowPlainMessage(ToU16String(text));
        }
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, text);
        QVERIFY(seen.on_screen);
        QVERIFY(seen.ok_inside);
        QVERIFY(seen.ok_focused);
        QVERIFY(seen.ok_default);
        QCOMPARE(seen.area_shown, scrolls);
        QCOMPARE(seen.label_shown, !scrolls);
        QCOMPARE(seen.shown, text);
        QCOMPARE(seen.copied_from_ok, text);
        if (scrolls) {
            QCOMPARE(seen.copied_from_area, text);
            QCOMPARE(seen.copied_selection, text.left(5));
        }
        QVERIFY(seen.closed_by_key);
    }

    void lastResortText() {
        QCOMPARE(
            LastResortText("EOverflow", QStringLiteral("kvadrat"), reinterpret_cast<const void*>(0x4a2f10),
                           QStringLiteral("Floating point overflow")),
            QStringLiteral("Exception EOverflow in module kvadrat at 00000000004A2F10.\nFloating point overflow.\n"));
        QCOMPARE(LastResortText("EAbort", QStringLiteral("kvadrat"), nullptr, QString()),
                 QStringLiteral("Exception EAbort in module kvadrat at 0000000000000000.\n\n"));
    }

private:
    TApplication& app_;
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<ApplicationTest>(app);
}

#include "application_test.moc"
