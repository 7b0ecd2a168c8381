// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, started as the program starts, under thousands of random
// inputs: typing and pasting odd UTF-16 into the boxes, the three buttons, the
// check box, resizing, the banner ticking. Every box that comes up is
// answered. Afterwards the window must still solve 1, 2, 1 with each button.
//
// KVADRAT_MONKEY_SEED replays a run (the seed is printed); KVADRAT_MONKEY_EVENTS
// sets how many inputs; KVADRAT_MONKEY_LOG=1 prints each input before it is sent.
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <map>

#include "app/application.h"
#include "ui/form1.h"
#include "ui/lab_window.h"
#include "ui_test_support.h"

using namespace kvadrat;

namespace {

constexpr quint32 kDefaultSeed = 20240531;
constexpr int kDefaultEvents = 3000;
constexpr int kLongText = 100000;

int EnvironmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Pieces a text is made of, chosen to reach the number conversions' corners
// and the text handling's: digits, separators, signs, exponents, control
// characters, lone and paired surrogates, right-to-left text.
const QStringList& Pieces() {
    static const QStringList pieces = {
        "0",
        "1",
        "2",
        "5",
        "9",
        "00000",
        "123456789",
        "1.5",
        "1,5",
        "-",
        "+",
        ".",
        ",",
        "e",
        "E",
        "e-",
        "E+",
        "e400",
        "e-400",
        "1e4932",
        "1e-4951",
        "0x1F",
        "$10",
        "INF",
        "NAN",
        "nan",
        "inf",
        " ",
        "  ",
        QStringLiteral("\u00A0"),              // no-break space
        QStringLiteral("\u2212"),              // minus sign
        QStringLiteral("\u066B"),              // Arabic decimal separator
        QStringLiteral("\u0661\u0662\u0663"),  // Arabic-Indic digits
        QStringLiteral("\u05D0\u05D1"),        // Hebrew letters
        QStringLiteral("\u0627\u0644"),        // Arabic letters
        // direction marks and overrides
        QStringLiteral("\u200F"),
        QStringLiteral("\u202E"),
        QStringLiteral("\u202A"),
        QStringLiteral("\u2066"),
        QStringLiteral("\u200D"),
        QStringLiteral("\uFEFF"),
        QStringLiteral("\uFFFD"),
        QStringLiteral("\uFFFF"),
        QStringLiteral("ěščřžýáíé"),
        QStringLiteral("ŘEŠENÍ"),
        QString(QChar(0xD835)) + QChar(0xDFCE),  // mathematical bold digit zero
        QString(QChar(0xD83D)) + QChar(0xDE00),  // emoji
        QString(QChar(0xD800)),
        QString(QChar(0xDBFF)),
        QString(QChar(0xDC00)),
        QString(QChar(0xDFFF)),
        QString(QChar(0)),
        "\t",
        "\n",
        "\r",
        "\r\n",
        QString(QChar(0x1B)),
        QString(QChar(0x7F)),
        QString(QChar(0x85)),
        QString(QChar(0x2028)),
    };
    return pieces;
}

class Monkey {
public:
    explicit Monkey(quint32 seed) : random_(seed) {}

    int Below(int n) { return n <= 1 ? 0 : int(random_.bounded(quint32(n))); }
    bool OneIn(int n) { return Below(n) == 0; }

    QString Digits(int count) {
        QString digits;
        for (int i = 0; i < count; ++i) digits += QChar(u'0' + Below(10));
        return digits;
    }

    // Something like a number: sign, digits, a fraction, an exponent, each
    // part maybe left out, of any size, so that the procedures get past the
    // conversion to zero, overflow, negative discriminants and the like.
    QString Number() {
        static const QString signs[] = {"", "", "", "-", "+", QStringLiteral("\u2212"), "--", " "};
        static const int sizes[] = {0, 1, 1, 1, 2, 3, 5, 15, 20, 40, 400};
        QString text = signs[Below(8)] + Digits(sizes[Below(11)]);
        if (OneIn(3)) text += QChar(u'.') + Digits(sizes[Below(11)]);
        if (OneIn(4)) text += QString(OneIn(2) ? "e" : "E") + signs[Below(6)] + Digits(Below(6));
        return text;
    }

    QString Junk(int length) {
        QString text;
        while (text.size() < length) {
            if (OneIn(8)) text += QChar(char16_t(Below(0x10000)));  // any UTF-16 unit
            else text += Pieces().at(Below(int(Pieces().size())));
        }
        text.truncate(length);
        return text;
    }

    // Mostly numbers, some of them spoilt, the rest anything; now and then
    // long, rarely 100,000 characters.
    QString AnyText() {
        if (OneIn(40)) {
            switch (Below(3)) {
                case 0: return Digits(kLongText);
                case 1: return QStringLiteral("0.") + Digits(kLongText - 2);
                default: return Junk(kLongText);
            }
        }
        if (OneIn(15)) return Junk(100 + Below(2000));
        if (OneIn(3)) return Junk(Below(12));
        QString text = Number();
        if (OneIn(4)) text.insert(Below(int(text.size()) + 1), Junk(1 + Below(3)));
        return text;
    }

private:
    QRandomGenerator random_;
};

// A key as the keyboard sends it: the shortcut check first, then press and release.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
    QApplication::sendEvent(target, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Each UTF-16 unit as one key, as an input method might send it.
void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) SendKey(target, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

void SendKey(QWidget* target, const QKeySequence& sequence) {
    const QKeyCombination combination = sequence[0];
    SendKey(target, combination.key(), combination.keyboardModifiers());
}

// The offscreen platform's notes on what it leaves out come by the thousand
// here; everything else goes on to Qt Test's log.
QtMessageHandler test_log = nullptr;
void LeaveOutPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")) ||
        message.contains(QLatin1String("OpenType support missing")))
        return;
    test_log(type, context, message);
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
public:
    MonkeyTest(TApplication& app, TForm1& form) : app_(app), form_(form) {}

private slots:
    void initTestCase() {
        seed_ = quint32(EnvironmentNumber("KVADRAT_MONKEY_SEED", int(kDefaultSeed)));
        events_ = EnvironmentNumber("KVADRAT_MONKEY_EVENTS", kDefaultEvents);
        log_ = qEnvironmentVariableIsSet("KVADRAT_MONKEY_LOG");
        test_log = qInstallMessageHandler(LeaveOutPlatformNotes);
        qInfo("seed %u, %d events (KVADRAT_MONKEY_SEED=%u replays this run)", seed_, events_, seed_);
        QVERIFY(QTest::qWaitForWindowExposed(&form_));
        // The banner draws a character at every tick, many of them between inputs.
        form_.Timer1->setInterval(2);
    }

    void randomInputs() {
        Monkey monkey(seed_);
        QStringList off_screen;
        answerer_.inspect = [&monkey, &off_screen](QMessageBox& box) {
            if (!box.screen()->availableGeometry().contains(box.frameGeometry()))
                off_screen << QStringLiteral("%1 units: %2").arg(box.text().size()).arg(box.text().left(80));
            // Answered by its OK button, Enter or Esc, sometimes copied first.
            if (monkey.OneIn(4)) SendKey(&box, QKeySequence(QKeySequence::Copy));
            switch (monkey.Below(3)) {
                case 0: SendKey(&box, Qt::Key_Return); break;
                case 1: SendKey(&box, Qt::Key_Escape); break;
                default: break;
            }
        };
        TEdit* const edits[] = {form_.Edit1, form_.Edit2, form_.Edit3, form_.Edit4, form_.Edit5};
        QPushButton* const buttons[] = {form_.Button1, form_.Button2, form_.Button3};
        std::map<QString, int> done;
        int solved = 0;
        for (int step = 0; step < events_; ++step) {
            TEdit* edit = edits[monkey.Below(5)];
            const int action = monkey.Below(100);
            QString kind, what;
            if (action < 25) {
                // Typed, one key at a time, over the whole text or into it.
                const QString text = monkey.OneIn(2) ? monkey.Number() : monkey.Junk(1 + monkey.Below(10));
                kind = QStringLiteral("typed");
                what = QStringLiteral("type %1 into %2").arg(Escaped(text), edit->objectName());
                Log(step, what);
                if (monkey.OneIn(2)) SendKey(edit, QKeySequence(QKeySequence::SelectAll));
                Type(edit, text);
            } else if (action < 38) {
                const QString text = monkey.AnyText();
                kind = text.size() >= kLongText ? QStringLiteral("pasted 100,000") : QStringLiteral("pasted");
                what = QStringLiteral("paste %1 into %2").arg(Escaped(text), edit->objectName());
                Log(step, what);
                QGuiApplication::clipboard()->setText(text);
                if (monkey.OneIn(2)) SendKey(edit, QKeySequence(QKeySequence::SelectAll));
                SendKey(edit, QKeySequence(QKeySequence::Paste));
            } else if (action < 46) {
                static const QKeySequence keys[] = {QKeySequence::SelectAll,
                                                    QKeySequence::Undo,
                                                    QKeySequence::Redo,
                                                    QKeySequence::Cut,
                                                    QKeySequence::Copy,
                                                    QKeySequence::Delete,
                                                    QKeySequence(Qt::Key_Backspace),
                                                    QKeySequence::MoveToStartOfLine,
                                                    QKeySequence::MoveToEndOfLine,
                                                    QKeySequence::SelectNextChar,
                                                    QKeySequence::SelectPreviousWord,
                                                    QKeySequence::DeleteEndOfWord};
                const QKeySequence& key = keys[monkey.Below(int(std::size(keys)))];
                kind = QStringLiteral("editing key");
                what = QStringLiteral("key %1 in %2").arg(key.toString(), edit->objectName());
                Log(step, what);
                SendKey(edit, key);
            } else if (action < 50) {
                const QPoint at(monkey.Below(edit->width()), monkey.Below(edit->height()));
                kind = QStringLiteral("click in a box");
                what = QStringLiteral("click %1").arg(edit->objectName());
                Log(step, what);
                if (monkey.OneIn(3)) QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
                else QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            } else if (action < 80) {
                // Now and then a whole new equation, all three numbers typed anew.
                QPushButton* button = buttons[monkey.Below(3)];
                kind = QStringLiteral("click ") + button->objectName();
                what = QStringLiteral("click %1").arg(button->objectName());
                if (action < 60) {
                    kind = QStringLiteral("equation, ") + kind;
                    QStringList numbers;
                    for (TEdit* coefficient : {form_.Edit1, form_.Edit2, form_.Edit3}) {
                        numbers << monkey.Number();
                        SendKey(coefficient, QKeySequence(QKeySequence::SelectAll));
                        Type(coefficient, numbers.back());
                    }
                    what = QStringLiteral("%1 after %2").arg(what, Escaped(numbers.join(u' ')));
                }
                Log(step, what);
                const std::size_t boxes = answerer_.boxes.size();
                QTest::mouseClick(button, Qt::LeftButton);
                if (answerer_.boxes.size() == boxes) ++solved;
            } else if (action < 85) {
                kind = what = QStringLiteral("click CheckBox1");
                Log(step, what);
                QTest::mouseClick(form_.CheckBox1, Qt::LeftButton, {}, QPoint(6, form_.CheckBox1->height() / 2));
            } else if (action < 90) {
                // Keys to whatever has the focus: Tab through the window, Space on a button.
                static const int keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape};
                const int key = keys[monkey.Below(int(std::size(keys)))];
                QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form_;
                kind = QStringLiteral("key to the focus");
                what = QStringLiteral("key %1 to %2").arg(QKeySequence(key).toString(), focus->objectName());
                Log(step, what);
                SendKey(focus, key);
            } else if (action < 95 && monkey.OneIn(10)) {
                kind = what = QStringLiteral("minimize and restore");
                Log(step, what);
                form_.showMinimized();
                QCoreApplication::processEvents();
                form_.showNormal();
            } else if (action < 95) {
                const QSize size = monkey.OneIn(10) ? QSize(1 + monkey.Below(20), 1 + monkey.Below(20))
                                                    : QSize(100 + monkey.Below(1500), 80 + monkey.Below(1100));
                kind = QStringLiteral("resize");
                what = QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height());
                Log(step, what);
                form_.resize(size);
            } else if (action < 97) {
                kind = QStringLiteral("hint");
                what = QStringLiteral("hint of %1").arg(edit->objectName());
                Log(step, what);
                const QPoint at(edit->width() / 2, edit->height() / 2);
                QHelpEvent hint(QEvent::ToolTip, at, edit->mapToGlobal(at));
                QApplication::sendEvent(edit, &hint);
            } else if (action == 99) {
                // The lab on the boxes as they are, a row and its picture.
                LabWindow* lab = form_.OpenLab();
                const int row = monkey.Below(lab->ComparisonTable()->rowCount());
                kind = QStringLiteral("lab picture");
                what = QStringLiteral("lab picture of row %1").arg(row);
                Log(step, what);
                lab->CompareFromSource();
                lab->ComparisonTable()->setCurrentCell(row, 0);
                // A reading with nothing to draw still gives a document that says why.
                QVERIFY2(lab->PlotView()->renderer()->isValid(), qPrintable(what));
            } else {
                kind = what = QStringLiteral("wait");
                Log(step, what);
                QTest::qWait(1 + monkey.Below(30));
            }
            ++done[kind];
            QCoreApplication::processEvents();
            QVERIFY2(form_.isVisible(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
        }

        std::map<QString, int> boxes;
        for (const auto& box : answerer_.boxes) ++boxes[BoxKind(box)];
        for (const auto& [kind, count] : done) qInfo("%6d × %s", count, qPrintable(kind));
        for (const auto& [kind, count] : boxes) qInfo("%6d boxes: %s", count, qPrintable(kind));
        qInfo("%6d clicks solved without a box", solved);
        // A failure that is none of the program's kinds ends in the last-resort box.
        for (const auto& box : answerer_.boxes) QVERIFY2(box.title == app_.Title, qPrintable(box.text.left(500)));
        QVERIFY2(off_screen.isEmpty(), qPrintable(off_screen.join(u'\n')));
    }

    // Afterwards the window works as ever: each button solves 1, 2, 1.
    void stillSolves() {
        answerer_.inspect = nullptr;
        const std::size_t boxes_before = answerer_.boxes.size();
        form_.resize(792, 566);
        const std::pair<TEdit*, QString> coefficients[] = {{form_.Edit1, "1"}, {form_.Edit2, "2"}, {form_.Edit3, "1"}};
        for (QPushButton* button : {form_.Button1, form_.Button2, form_.Button3}) {
            for (const auto& [edit, text] : coefficients) {
                QTest::mouseClick(edit, Qt::LeftButton);
                SendKey(edit, QKeySequence(QKeySequence::SelectAll));
                QTest::keyClicks(edit, text);
                QCOMPARE(edit->text(), text);
            }
            form_.Edit4->clear();
            form_.Edit5->clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(form_.Edit4->text(), QStringLiteral("-1"));
            QCOMPARE(form_.Edit5->text(), QStringLiteral("-1"));
        }
        QCOMPARE(answerer_.boxes.size(), boxes_before);
    }

private:
    // The box's text with the quoted input left out.
    static QString BoxKind(const test::SeenBox& box) {
        QString text = box.text;
        const qsizetype open = text.indexOf(u'\''), close = text.lastIndexOf(u'\'');
        if (open >= 0 && close > open) text.replace(open, close - open + 1, QStringLiteral("'…'"));
        return (box.icon == QMessageBox::Critical ? QStringLiteral("failure: ") : QStringLiteral("message: ")) +
               text.left(60);
    }

    static QString Escaped(const QString& text) {
        QString shown;
        for (const QChar c : text.left(40)) {
            shown += c.isPrint() && c.unicode() < 0x7F ? QString(c)
                                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        }
        return text.size() > 40 ? QStringLiteral("%1… (%2 units)").arg(shown).arg(text.size()) : shown;
    }

    void Log(int step, const QString& what) const {
        if (log_) qInfo("%5d %s", step, qPrintable(what));
    }

    TApplication& app_;
    TForm1& form_;
    test::BoxAnswerer answerer_;
    quint32 seed_ = kDefaultSeed;
    int events_ = kDefaultEvents;
    bool log_ = false;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    test::DataFolder folder;
    // The tests run inside the program's own event loop and end it with their result.
    return Run(argc, argv, [argc, argv](TApplication& app, QWidget& window) {
        QTimer::singleShot(0, &window, [&app, &window, argc, argv] {
            MonkeyTest test(app, dynamic_cast<TForm1&>(window));
            QCoreApplication::exit(QTest::qExec(&test, argc, argv));
        });
    });
}

#include "monkey_test.moc"
