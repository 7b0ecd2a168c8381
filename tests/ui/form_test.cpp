// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: its texts, hints and layout, the
// three buttons end to end, the panels and the banner.
#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "report_cases.h"
#include "screen_pixels.h"
#include "solver/banner.h"
#include "solver/box_model.h"
#include "solver/format_settings.h"
#include "solver/random.h"
#include "ui/design.h"
#include "ui/form1.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::BoxAnswerer;
using kvadrat::test::CreateForm;
using kvadrat::test::DataFolder;
using kvadrat::testing::Near;

namespace {

// A data file as a panel shows it: without its mark, lines joined by CR LF.
QString PanelText(const QString& name) {
    QFile file(QStringLiteral(KVADRAT_DATA_DIR "/") + name);
    // An unreadable file yields a placeholder naming it, so the comparison that uses the text
    // fails with the cause in its output.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable %1>").arg(name);
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Each LF is widened without a look at what stands before it. A line already ending in CR LF
    // would come out as CR CR LF, so the expectation holds only for data files with bare LF.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// Text() gives the panel's lines joined by CR LF, the form PanelText builds. toPlainText(), used
// in the load tests further down, has a single LF per break, so the two are not interchangeable in
// a comparison.
QString MemoText(const TMemo* memo) { return ToQString(memo->Text()); }

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests build their own form or panel and a DataFolder, so nothing
// typed or loaded in one reaches the next; what they share is app_ and the global format settings.
class FormTest : public QObject {
    Q_OBJECT
public:
    explicit FormTest(TApplication& app) : app_(app) {}

private slots:
    // Qt Test calls this before every test function and every data row. The separator is global
    // state that decides how numbers are read and printed, so expectations such as "-0,5" hold
    // only after it is set to a comma.
    void init() { CurrentFormatSettings.DecimalSeparator = u','; }

    // Start texts
    void everyTextOfFormCreateIsShown() {
        // The order of declarations matters: the folder and the answerer exist before CreateForm,
        // which already loads the assignment and may report a failure, and they are destroyed
        // after the form.
        DataFolder folder;
        BoxAnswerer answerer;
        auto form = CreateForm(app_);
        QVERIFY(answerer.boxes.empty());
        QCOMPARE(form->windowTitle(), QStringLiteral("Kvadratická rovnice"));
        const std::pair<QLabel*, const char*> labels[] = {{form->Label1, "a ="},
                                                          {form->Label2, "b ="},
                                                          {form->Label3, "c ="},
                                                          {form->Label4, "x1 ="},
                                                          {form->Label5, "x2 ="}};
        for (const auto& [label, caption] : labels) QCOMPARE(label->text(), QString::fromUtf8(caption));
        QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
        QCOMPARE(form->Edit2->text(), QStringLiteral("2"));
        QCOMPARE(form->Edit3->text(), QStringLiteral("1"));
        // The root boxes hold this text until a click writes to them; the button tests rely on it
        // to tell that a failed calculation wrote no root.
        QCOMPARE(form->Edit4->text(), QStringLiteral("NEPOUŽITO"));
        QCOMPARE(form->Edit5->text(), QStringLiteral("NEPOUŽITO"));
        QCOMPARE(form->Button1->text(), QStringLiteral("Výpočet bez ošetření chyb"));
        QCOMPARE(form->Button2->text(), QStringLiteral("Výpočet s ošetřením diskriminantu"));
        QCOMPARE(form->Button3->text(), QStringLiteral("ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB"));
        QCOMPARE(form->CheckBox1->text(), QStringLiteral("Zobrazit zdrojový kód"));
        QVERIFY(!form->CheckBox1->isChecked());
        const QString instruction = MemoText(form->Memo1);
        // The size counts UTF-16 units, with CR and LF as two for each line break. Together with
        // the start and end below it pins the text without repeating it whole.
        QCOMPARE(instruction.size(), 169);
        QVERIFY(instruction.startsWith(QStringLiteral("Potřebujete-li nahlédnout")));
        QVERIFY(instruction.endsWith(QStringLiteral("fragment zdrojového kódu.")));
        // The expectation is read from KVADRAT_DATA_DIR, not from the folder the form loads from.
        QCOMPARE(MemoText(form->Memo2), PanelText(QStringLiteral("t14_zadani.txt")));
        // Labels take the size of their captions.
        QCOMPARE(form->Label4->width(), form->Label4->sizeHint().width());
    }

    // kvadrat-cli's boxes start as the window's do, so that its clicks behave alike.
    void startTextsAreTheDriversToo() {
        DataFolder folder;
        auto form = CreateForm(app_);
        // A default-constructed BoxModel already holds its start texts, so no set-up is needed
        // before comparing it box by box.
        const BoxModel driver;
        for (const Box box : {Box::Edit1, Box::Edit2, Box::Edit3, Box::Edit4, Box::Edit5})
            QCOMPARE(ToQString(form->Text(box)), ToQString(driver.Text(box)));
    }

    void missingAssignmentIsReportedAndTheWindowKeepsItsDesignCaptions() {
        // An empty list leaves the folder without data files, so the load of the assignment during
        // CreateForm fails.
        DataFolder folder(QStringList{});
        BoxAnswerer answerer;
        auto form = CreateForm(app_);
        // QCOMPARE leaves the function on a mismatch, so front() below is not reached with an
        // empty list.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        const auto& report = answerer.boxes.front();
        QCOMPARE(report.text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                  .arg(folder.Path(QStringLiteral("t14_zadani.txt"))));
        QCOMPARE(report.title, app_.Title);
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons.size(), 1);
        // The failed load ends the start-up code early: the window title and button captions, set
        // after it, keep their design values.
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form->Button1->text(), QStringLiteral("Button1"));
        QCOMPARE(form->Button2->text(), QStringLiteral("Button2"));
        QCOMPARE(form->Button3->text(), QStringLiteral("Button3"));
        // Everything before the load is in place.
        QCOMPARE(form->CheckBox1->text(), QStringLiteral("Zobrazit zdrojový kód"));
        // A failed load leaves the panel's earlier text alone, here the one from the design, while
        // the colours set before the load have taken effect.
        QCOMPARE(MemoText(form->Memo2), QStringLiteral("Memo2"));
        QCOMPARE(form->Memo2->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(form->Memo2->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(MemoText(form->Memo1).size(), 169);
        // The buttons work as usual afterwards.
        form->Button2->click();
        // The boxes still hold 1, 2, 1: the discriminant is 4 - 4 = 0 and the root -2 / 2 = -1.
        QCOMPARE(form->Edit4->text(), QStringLiteral("-1"));
    }

    // Sends the tooltip event to each control directly, which avoids waiting for the wake-up
    // delay, and then looks at what QToolTip shows. The delay itself is checked once through the
    // style.
    void hintsOnlyOnTheFiveEditBoxes() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(app_.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        const std::pair<QWidget*, const char*> hinted[] = {{form->Edit1, "Zadejte parametr \"a\" kvadratické rovnice"},
                                                           {form->Edit2, "Zadejte parametr \"b\" kvadratické rovnice"},
                                                           {form->Edit3, "Zadejte parametr \"c\" kvadratické rovnice"},
                                                           {form->Edit4, "Kořen \"x1\" kvadratické rovnice"},
                                                           {form->Edit5, "Kořen \"x2\" kvadratické rovnice"},
                                                           {form->Button1, nullptr},
                                                           {form->CheckBox1, nullptr},
                                                           {form->Memo2, nullptr},
                                                           {form.get(), nullptr}};
        // A null hint means that no tooltip may appear. An ignored tooltip event travels on to the
        // parent widget, so a hint put on the window by mistake would also show over its buttons
        // and panels.
        for (const auto& [control, hint] : hinted) {
            QToolTip::hideText();
            // hideText() takes the tip away after a short delay, hence the retry. Without it the
            // hint of the previous control could still be visible and fail a row that expects
            // none.
            QTRY_VERIFY(!QToolTip::isVisible());
            const QPoint inside(5, 5);
            QHelpEvent help(QEvent::ToolTip, inside, control->mapToGlobal(inside));
            QApplication::sendEvent(control, &help);
            if (hint) {
                QVERIFY2(QToolTip::isVisible(), qPrintable(control->objectName()));
                QCOMPARE(QToolTip::text(), QString::fromUtf8(hint));
            } else {
                QVERIFY2(!QToolTip::isVisible(), qPrintable(control->objectName()));
            }
        }
        // QToolTip is shared by the whole application, so the last tip is taken away before the
        // next test.
        QToolTip::hideText();
    }

    // What a screen reader reads: names from the labels and captions, the hints
    // as descriptions, the texts as shown.
    void accessibleNamesAndDescriptions() {
        // Each row is asked through the interface Qt gives to assistive tools, so a label's link
        // to its box, a caption and a hint are all checked by their effect, not by the property
        // that was set.
        DataFolder folder;
        auto form = CreateForm(app_);
        const struct {
            QWidget* control;
            QAccessible::Role role;
            const char* name;
            const char* description;
        } expected[] = {
            {form->Edit1, QAccessible::EditableText, "a =", "Zadejte parametr \"a\" kvadratické rovnice"},
            {form->Edit2, QAccessible::EditableText, "b =", "Zadejte parametr \"b\" kvadratické rovnice"},
            {form->Edit3, QAccessible::EditableText, "c =", "Zadejte parametr \"c\" kvadratické rovnice"},
            {form->Edit4, QAccessible::EditableText, "x1 =", "Kořen \"x1\" kvadratické rovnice"},
            {form->Edit5, QAccessible::EditableText, "x2 =", "Kořen \"x2\" kvadratické rovnice"},
            {form->Button1, QAccessible::Button, "Výpočet bez ošetření chyb", ""},
            {form->Button2, QAccessible::Button, "Výpočet s ošetřením diskriminantu", ""},
            {form->Button3, QAccessible::Button, "ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB", ""},
            {form->CheckBox1, QAccessible::CheckBox, "Zobrazit zdrojový kód", ""},
            {form->Memo1, QAccessible::EditableText, "Zdrojový kód", ""},
            {form->Memo2, QAccessible::EditableText, "Zadání", ""},
        };
        for (const auto& e : expected) {
            // Qt keeps and owns the interface, so it is not deleted here. It is null for a widget
            // without one, which the next check reports with the control's object name.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(e.control);
            QVERIFY2(accessible, qPrintable(e.control->objectName()));
            QCOMPARE(accessible->role(), e.role);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(e.name));
            QCOMPARE(accessible->text(QAccessible::Description), QString::fromUtf8(e.description));
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(form->Edit1);
        QVERIFY(a->textInterface());
        // Reads the whole range through the text interface, from 0 to the character count, as a
        // reader would; the name alone would not reveal the box's content.
        QCOMPARE(a->textInterface()->text(0, a->textInterface()->characterCount()), QStringLiteral("1"));
        // A caption set later renames its box.
        form->Label1->setText(QStringLiteral("p ="));
        // The interface obtained before the change gives the new caption, so the name is looked up
        // at each request and not stored when the form is built.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("p ="));
    }

    // Layout and keyboard
    void designPlacesTabOrderAndButtons() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        // Waiting for exposure would not be enough: QApplication::focusWidget() is null until one
        // of the application's windows is active, and the Tab steps below send their keys to it.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // No window manager draws a frame here, so the outer size is the client's.
        QCOMPARE(form->Width(), 800);
        QCOMPARE(form->Height(), 600);
        for (const ControlDesign& design : kControlDesign) {
            // Controls are found by object name, so each must carry exactly the name in
            // kControlDesign; a renamed one gives null and fails the next check.
            auto* control = form->findChild<QWidget*>(QString::fromLatin1(design.name));
            QVERIFY(control);
            QCOMPARE(control->pos(), QPoint(design.left, design.top));
            // Labels are left out because they take their size from the caption; only their
            // position comes from the design.
            if (design.kind != ControlKind::Label) QCOMPARE(control->size(), QSize(design.width, design.height));
        }
        QWidget* chain[] = {form->Edit1,   form->Edit2,   form->Edit3,     form->Edit4, form->Edit5, form->Button1,
                            form->Button2, form->Button3, form->CheckBox1, form->Memo1, form->Memo2};
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        // The first box has its whole text selected on opening, so typing replaces the "1" and
        // does not add to it.
        QCOMPARE(form->Edit1->selectedText(), QStringLiteral("1"));
        // Starts at 1 because chain[0] already has the focus. Each Tab goes to the widget focused
        // at that moment, so one wrong step fails at once. The last step, from Memo1 to Memo2, is
        // the one that needs a panel to give up its Tab key.
        for (std::size_t i = 1; i < std::size(chain); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), chain[i]);
        }
        // Enter presses no button; Tab in a panel moves on instead of typing.
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        // Had Enter pressed a button, the start coefficients 1, 2, 1 would have put -1 here.
        QCOMPARE(form->Edit4->text(), QStringLiteral("NEPOUŽITO"));
        for (QPushButton* button : {form->Button1, form->Button2, form->Button3}) {
            // Both properties are needed: a button with autoDefault becomes the default one when
            // it gets the focus and would then answer Enter, even if isDefault() is false now.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
    }

    // Run by its own test entry at 120 px per inch; skipped at 96.
    void scaledAtOtherResolution() {
        DataFolder folder;
        auto form = CreateForm(app_);
        const int ppi = form->logicalDpiY();
        if (ppi == 96) QSKIP("the screen has 96 px per inch");
        // The window font is scaled from 11 px at 96 px per inch: at 120 that is 11 × 120 / 96 =
        // 13.75 before MulDiv makes it whole.
        QCOMPARE(form->font().pixelSize(), MulDiv(11, ppi, 96));
        // The panel font is scaled from points, 72 to the inch: at 120 that is 10 × 120 / 72,
        // about 16.7 before it is made whole.
        QCOMPARE(form->Memo2->font().pixelSize(), MulDiv(10, ppi, 72));
        // The layout grows with the height of the font's "0"; the window does not.
        const int text_height = QFontMetrics(form->font()).height();
        // Guards the loop below: at a height of 13 the scaled places equal the design's and the
        // comparison would prove nothing about scaling.
        QVERIFY(text_height > 13);
        for (const ControlDesign& design : kControlDesign) {
            auto* control = form->findChild<QWidget*>(QString::fromLatin1(design.name));
            // Both coordinates use the ratio of text height to 13. With a text height of 16, for
            // example, a design left of 130 becomes 130 × 16 / 13 = 160.
            QCOMPARE(control->pos(), QPoint(MulDiv(design.left, text_height, 13), MulDiv(design.top, text_height, 13)));
        }
        QCOMPARE(form->Width(), 800);
        QCOMPARE(form->Height(), 600);
        // The enlarged layout runs past the fixed window. right() is the last column inside the
        // panel, so a value equal to the width already means one column is cut off; bottom() works
        // the same way for rows.
        QVERIFY(form->Memo1->geometry().right() >= form->width());
        QVERIFY(form->Memo2->geometry().bottom() >= form->height());
    }

    // The buttons
    void buttonsEndToEnd_data() {
        // "procedure" is the button's number counted from 1. The number at the start of each row's
        // name repeats it.
        QTest::addColumn<int>("procedure");
        QTest::addColumn<QStringList>("coefficients");
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QStringList>("reports");  // failure report texts, in order
        QTest::addColumn<int>("plainMessages");

        // "unused" is expected where a calculation failed before writing a root, "bad" where the
        // third button rejected an input.
        const QString unused = QStringLiteral("NEPOUŽITO"), bad = QStringLiteral("CHYBA V ZADÁNÍ");
        // The discriminant is 4 - 4 = 0, so both boxes get -2 / 2 = -1.
        QTest::newRow("1: 1 2 1") << 1 << QStringList{"1", "2", "1"} << "-1"
                                  << "-1" << QStringList{} << 0;
        // The discriminant is 1 - 4 = -3 and this button takes its square root regardless, so the
        // failure comes before either root is written.
        QTest::newRow("1: 1 1 1 fails at the root") << 1 << QStringList{"1", "1", "1"} << unused << unused
                                                    << QStringList{"Invalid floating point operation."} << 0;
        // With a = 0 the discriminant is 4 and its root 2. The numerator for x1 is 2 + 2 = 4, so a
        // nonzero number is divided by zero.
        QTest::newRow("1: 0 -2 1 divides by zero") << 1 << QStringList{"0", "-2", "1"} << unused << unused
                                                   << QStringList{"Floating point division by zero."} << 0;
        // The sign of b makes the difference from the row above: -2 + 2 = 0, and 0 / 0 is an
        // invalid operation, not a division by zero.
        QTest::newRow("1: 0 2 1 is 0/0") << 1 << QStringList{"0", "2", "1"} << unused << unused
                                         << QStringList{"Invalid floating point operation."} << 0;
        // The first button reads numbers with the current separator, a comma set by init(), so a
        // decimal point makes the text invalid.
        QTest::newRow("1: a point under a comma locale")
            << 1 << QStringList{"1.5", "2", "1"} << unused << unused
            << QStringList{"'1.5' is not a valid floating point value."} << 0;
        // 99,999 digits and a final x make 100,000 characters. The report quotes the text back, so
        // a box that cut its input would show up as a shorter message, or as no failure at all if
        // the x were lost.
        const QString pasted = QString(99999, u'1') + u'x';
        QTest::newRow("1: a 100,000-character text reaches the conversion whole")
            << 1 << QStringList{pasted, "2", "1"} << unused << unused
            << QStringList{QStringLiteral("'%1' is not a valid floating point value.").arg(pasted)} << 0;
        // The discriminant is -3: the real part is -1 / 2 and the imaginary part √3 / 2. The
        // second root has an en dash, not a hyphen, before its imaginary part.
        QTest::newRow("2: 1 1 1 complex") << 2 << QStringList{"1", "1", "1"} << "-0,5+i0,866025403784439"
                                          << "-0,5–i0,866025403784439" << QStringList{} << 0;
        // The discriminant is 4 - 4 × 1.5 × 0.5 = 1, so x1 = (-2 + 1) / 3 = -1/3 and x2 = (-2 - 1)
        // / 3 = -1.
        QTest::newRow("2: 1,5 2 0,5") << 2 << QStringList{"1,5", "2", "0,5"} << "-0,333333333333333"
                                      << "-1" << QStringList{} << 0;
        // The same equation as above, but the third button takes a decimal point even under the
        // comma locale. Its results are still printed with a comma.
        QTest::newRow("3: 1.5 2 0.5") << 3 << QStringList{"1.5", "2", "0.5"} << "-0,333333333333333"
                                      << "-1" << QStringList{} << 0;
        // One rejected text marks both roots as bad, and the user gets a plain message instead of
        // a failure report.
        QTest::newRow("3: one bad text") << 3 << QStringList{"1", "x", "1"} << bad << bad << QStringList{} << 1;
        // Each rejected box brings its own message, hence 3. "1,5" is one of them: the third
        // button does not accept the comma that the second one reads. The empty text counts as bad
        // too.
        QTest::newRow("3: three bad texts") << 3 << QStringList{"1,5", "b", ""} << bad << bad << QStringList{} << 3;
        // All three texts are valid numbers, so the input check passes and the calculation fails
        // on 0 / 0. That gives a report and leaves the root boxes alone, unlike the rejected texts
        // above.
        QTest::newRow("3: a = 0 still fails") << 3 << QStringList{"0", "2", "1"} << unused << unused
                                              << QStringList{"Invalid floating point operation."} << 0;
    }

    // Each row runs on a new form, so the root boxes start out unused and a value left by another
    // row cannot pass for a result.
    void buttonsEndToEnd() {
        QFETCH(int, procedure);
        QFETCH(QStringList, coefficients);
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QStringList, reports);
        QFETCH(int, plainMessages);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        form->Edit1->setText(coefficients[0]);
        form->Edit2->setText(coefficients[1]);
        form->Edit3->setText(coefficients[2]);
        // Created just before the click, so its list holds the boxes of this click alone.
        BoxAnswerer answerer;
        QPushButton* buttons[] = {form->Button1, form->Button2, form->Button3};
        QTest::mouseClick(buttons[procedure - 1], Qt::LeftButton);
        QCOMPARE(form->Edit4->text(), x1);
        QCOMPARE(form->Edit5->text(), x2);
        QStringList seen_reports;
        int seen_plain = 0;
        // The icon tells the two kinds apart: a critical one is a failure report, kept with its
        // text in order of appearance; any other box must be the plain message with its single OK
        // button.
        for (const auto& box : answerer.boxes) {
            QCOMPARE(box.title, app_.Title);
            if (box.icon == QMessageBox::Critical) {
                seen_reports << box.text;
            } else {
                ++seen_plain;
                QCOMPARE(box.icon, QMessageBox::NoIcon);
                QCOMPARE(box.text, QStringLiteral("Chyba v zadaném čísle nebo desetinném znaménku!"));
                QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
            }
        }
        QCOMPARE(seen_reports, reports);
        QCOMPARE(seen_plain, plainMessages);
        // After any failure the next good calculation works.
        form->Edit1->setText(QStringLiteral("1"));
        form->Edit2->setText(QStringLiteral("-3"));
        form->Edit3->setText(QStringLiteral("2"));
        form->Button2->click();
        // For 1, -3, 2 the discriminant is 9 - 8 = 1, so the roots are (3 + 1) / 2 = 2 and (3 - 1)
        // / 2 = 1. Both differ from every root in the table, so an old value cannot pass.
        QCOMPARE(form->Edit4->text(), QStringLiteral("2"));
        QCOMPARE(form->Edit5->text(), QStringLiteral("1"));
    }

    // The fragment step
    void fragmentsFollowTheCheckBox() {
        DataFolder folder;
        BoxAnswerer answerer;
        auto form = CreateForm(app_);
        const QString instruction = MemoText(form->Memo1);

        form->Button2->click();  // not ticked: nothing loads
        QCOMPARE(MemoText(form->Memo1), instruction);

        form->CheckBox1->setChecked(true);
        form->Button2->click();
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt2.txt")));
        // The panel must compare a new load with its present text, not with the name of the file
        // loaded last; otherwise the user's typing would survive the next click.
        form->Memo1->setPlainText(QStringLiteral("typed by the user"));
        form->Button2->click();
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt2.txt")));

        form->Edit2->setText(QStringLiteral("1"));  // 1 1 1: procedure 1 fails before its last step
        form->Button1->click();
        // The panel keeps the second button's fragment: the failure ends the first procedure
        // before it gets to its load.
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt2.txt")));

        form->Edit2->setText(QStringLiteral("x"));  // procedure 3 rejects it and still loads its fragment
        form->Button3->click();
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt3.txt")));

        form->Edit2->setText(QStringLiteral("2"));
        form->Button1->click();
        // With 1, 2, 1 restored the first procedure reaches its end, and only then does its
        // fragment appear.
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt1.txt")));

        form->CheckBox1->setChecked(false);  // unticking does not bring the instruction back
        form->Button2->click();
        // The click on the second button succeeds, but with the box unticked it loads nothing, so
        // the first button's fragment stays.
        QCOMPARE(MemoText(form->Memo1), PanelText(QStringLiteral("t14_Butt1.txt")));

        QCOMPARE(answerer.boxes.size(), std::size_t{2});  // the root failure and the rejected text
    }

    // The report a failing click shows: the rows the web page is tested on too.
    void failureReportsOfClicks() {
        DataFolder folder;
        auto form = CreateForm(app_);
        // Ticked so that a click that went on after its failure would load a fragment and change
        // Memo1, which the last check of the loop would notice.
        form->CheckBox1->setChecked(true);
        for (const auto& c : testing::kReportClickCases) {
            const QString before = MemoText(form->Memo1);
            form->Edit1->setText(ToQString(c.a));
            form->Edit2->setText(ToQString(c.b));
            form->Edit3->setText(ToQString(c.c));
            // A new answerer for each case keeps the count at one; a shared one would add up the
            // boxes of earlier cases.
            BoxAnswerer answerer;
            QPushButton* buttons[] = {form->Button1, form->Button2, form->Button3};
            buttons[c.procedure - 1]->click();
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QCOMPARE(answerer.boxes[0].text, ToQString(c.report));
            QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(MemoText(form->Memo1), before);  // the report ends the click
        }
    }

    void missingFragmentIsReportedAfterTheRoots() {
        // Only the assignment is in the folder, so the form starts without a report and the first
        // file to be missed is a fragment.
        DataFolder folder(QStringList{QStringLiteral("t14_zadani.txt")});
        auto form = CreateForm(app_);
        const QString instruction = MemoText(form->Memo1);
        form->Button2->click();  // not ticked: the missing file goes unnoticed
        form->CheckBox1->setChecked(true);
        form->Edit2->setText(QStringLiteral("-3"));
        form->Edit3->setText(QStringLiteral("2"));
        // Created after the unticked click, so the single box counted below belongs to the ticked
        // one.
        BoxAnswerer answerer;
        form->Button2->click();
        // The roots are in place although the load failed, which shows that the fragment step
        // comes after the results are written.
        QCOMPARE(form->Edit4->text(), QStringLiteral("2"));
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes.front().text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                                  .arg(folder.Path(QStringLiteral("t14_Butt2.txt"))));
        QCOMPARE(MemoText(form->Memo1), instruction);
    }

    // Panel loads through the window's panel. The encodings are the file
    // reader's rows (panel_file_test.cpp); here one of them end to end, and
    // what the panel itself does with the text.
    void panelLoads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");  // toPlainText: one '\n' per line break
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFP\xC5\x99\xC3\xADklad") << "Příklad";
        // CR LF, a lone CR and a lone LF each make one break. LF followed by CR is not a pair, so
        // it makes two, which gives the empty line between d and e.
        QTest::newRow("mixed line breaks") << QByteArray("a\r\nb\rc\nd\n\re\n") << "a\nb\nc\nd\n\ne\n";
        // The length is passed because a QByteArray made from a plain C string would end at the
        // NUL and hold only "a".
        QTest::newRow("NUL shown as its symbol") << QByteArray("a\0b", 3) << "a\u2400b";
        // The panel holds "before" when the load starts, so this row checks that an empty file
        // clears it.
        QTest::newRow("empty file") << QByteArray() << "";
    }

    // Works on a panel alone, without the form, and on a file written here, so no data file is
    // needed.
    void panelLoads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        DataFolder folder(QStringList{});
        QFile file(folder.Path(QStringLiteral("panel.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes; LoadFromFile opens the file by itself and could
        // otherwise read it incomplete.
        file.close();
        TMemo memo(nullptr);
        memo.SetText(u"before");
        memo.LoadFromFile("panel.txt");
        QCOMPARE(memo.toPlainText(), shown);
        // The same text again is not handed to the panel.
        QSignalSpy changes(&memo, &QPlainTextEdit::textChanged);
        memo.LoadFromFile("panel.txt");
        QCOMPARE(changes.count(), 0);
    }

    void panelKeepsItsTextWhenALoadFails() {
        DataFolder folder(QStringList{});
        // A directory under a file's name exists but cannot be read as a file, which gives a
        // second way for opening to fail besides a missing name.
        QDir(folder.Path()).mkdir(QStringLiteral("folder.txt"));
        TMemo memo(nullptr);
        memo.SetText(u"kept");
        for (const char* name : {"missing.txt", "folder.txt"}) {
            try {
                memo.LoadFromFile(name);
                // Reached only if no exception was thrown. QFAIL records the failure and returns
                // from the test.
                QFAIL("the load should fail");
            } catch (const EFOpenError& e) {
                // Only the start of the message is compared, because the reason after the path
                // differs between the two cases. The full path also shows that a bare name is
                // looked up in the data folder.
                QVERIFY(
                    ToQString(e.Message())
                        .startsWith(
                            QStringLiteral("Cannot open file \"%1\". ").arg(folder.Path(QString::fromLatin1(name)))));
            }
            QCOMPARE(memo.toPlainText(), QStringLiteral("kept"));
            // A load that switches painting off must switch it on again when an exception leaves
            // it, or the panel would stop redrawing.
            QVERIFY(memo.updatesEnabled());
        }
    }

    // The banner
    void bannerDrawsOnTheWindowAndItsPaintingNeverDoes() {
        // The banner is drawn straight onto the window, one character per timer tick, and not by
        // the paint code. The test therefore reads pixels from the screen: after a full pass,
        // after part of a second, and after a repaint, which has to erase the lot.
        DataFolder folder;
        auto form = ShownWithBanner();
        QVERIFY(form);
        const QColor text = form->palette().color(QPalette::WindowText);
        const QColor background = form->palette().color(QPalette::Window);
        const auto shot = [&] { return Shot(*form); };
        // Pixels close to a colour inside character k's cell at the 800 × 600
        // place; glyph edges are blended with the background.
        const auto inCell = [](const QImage& image, int k, const QColor& colour, int tolerance = 60) {
            int count = 0;
            for (int y = 553; y < 565; ++y)
                for (int x = 250 + 14 * k; x < 250 + 14 * k + 7; ++x)
                    count += Near(image.pixelColor(x, y), colour, tolerance);
            return count;
        };
        // Twenty ticks make exactly one pass, drawn in the window's text colour.
        for (int tick = 0; tick < 20; ++tick) form->Timer1Timer();
        QImage first = shot();
        for (int k = 1; k <= 20; ++k) {
            // A space leaves no ink, so its cell cannot be checked. k counts from 1 but BannerText
            // from 0, hence k - 1.
            if (BannerText[std::size_t(k - 1)] == u' ') continue;
            QVERIFY2(inCell(first, k, text) > 0, qPrintable(QStringLiteral("character %1 of pass 1").arg(k)));
        }
        // The colour of the second pass depends on the generator's seed, which ShownWithBanner
        // fixes; another seed would need another expected colour.
        for (int tick = 0; tick < 5; ++tick) form->Timer1Timer();  // pass 2 in full red
        QImage second = shot();
        for (int k = 1; k <= 5; ++k) {
            if (BannerText[std::size_t(k - 1)] == u' ') continue;
            QVERIFY(inCell(second, k, QColor(255, 0, 0)) > 0);
            // Red alone is not enough: leftover pixels of the first colour would mean the new
            // character was drawn over the old one without clearing its cell.
            QCOMPARE(inCell(second, k, text), 0);
        }
        // The two cells are counted together, so a space in one of them does not fail the check.
        QVERIFY(inCell(second, 6, text) + inCell(second, 7, text) > 0);  // not yet redrawn
        // The window's own painting fills with its colour and draws no line.
        form->repaint();
        QImage repainted = shot();
        // With a tolerance of 0 every one of the 84 pixels must be exactly the background, so not
        // even a blended glyph edge may remain.
        for (int k = 1; k <= 20; ++k) QCOMPARE(inCell(repainted, k, background, 0), 7 * 12);
    }

    // A resize repaints only what it uncovers: the characters typed before it
    // stay until that part of the window is painted again.
    void resizeKeepsTheTypedCharacters_data() {
        QTest::addColumn<QList<QSize>>("sizes");  // client sizes in turn, from 800 × 600
        QTest::newRow("wider") << QList<QSize>{{900, 600}};
        QTest::newRow("taller") << QList<QSize>{{800, 700}};
        QTest::newRow("wider and taller") << QList<QSize>{{960, 720}};
        // The last few characters are cut off and painted over when it grows back.
        QTest::newRow("narrower, then back") << QList<QSize>{{340, 600}, {800, 600}};
        // At a height of 558 the window's edge runs through the cells, which cover rows 553 to
        // 564, so each character loses its lower part only.
        QTest::newRow("lower edge through the line, then back") << QList<QSize>{{800, 558}, {800, 620}};
    }

    void resizeKeepsTheTypedCharacters() {
        QFETCH(QList<QSize>, sizes);
        DataFolder folder;
        auto form = ShownWithBanner();
        QVERIFY(form);
        const auto shot = [&] { return Shot(*form); };
        // Ten ticks type characters 1 to 10, the ones the band below encloses.
        for (int tick = 0; tick < 10; ++tick) form->Timer1Timer();
        const QImage before = shot();
        const QColor text = form->palette().color(QPalette::WindowText);
        const QColor background = form->palette().color(QPalette::Window);
        // The band the first ten characters were typed in, below the panels.
        const QSize start = form->size();
        // At 600 high the line starts at 552. bottom() is the panel's last row, so the band begins
        // one below it if the panel reaches further down, and no panel pixel is taken for the
        // banner's.
        const int top = std::max(form->Height() - 48, form->Memo2->geometry().bottom() + 1);
        // At 800 × 600 this starts at x = 400 - 150 + 14 = 264 and is 140 wide, ten steps of 14.
        // The height is measured from top, so the band ends at row 564 wherever it begins.
        const QRect band(form->Width() / 2 - 150 + 14, top, 14 * 10, form->Height() - 48 + 13 - top);
        int typed = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) typed += Near(before.pixelColor(x, y), text, 60);
        // Without any ink the comparisons below would hold for an empty band and prove nothing.
        QVERIFY2(typed > 0, "the characters are drawn before the resize");

        // The part of the window that stayed visible through every size. A pixel cut off even once
        // has lost its character: after 340 and then 800 wide, only x below 340 counts as kept.
        QRect kept = form->rect();
        for (const QSize& size : sizes) {
            form->resize(size);
            // A resize may reach the screen later, so the shot is retaken until it has the new
            // size. Going on at once could skip the intermediate size that is meant to cut the
            // line.
            QTRY_COMPARE(shot().size(), size);
            kept &= form->rect();
        }
        const QImage after = shot();
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                const QPoint at(x, y);
                if (!form->rect().contains(at)) continue;
                if (kept.contains(at)) {
                    // No tolerance here: a kept pixel must be exactly what it was, blended glyph
                    // edges included.
                    QVERIFY2(after.pixelColor(at) == before.pixelColor(at),
                             qPrintable(QStringLiteral("typed pixel (%1, %2) kept").arg(x).arg(y)));
                } else {
                    QVERIFY2(after.pixelColor(at) == background,
                             qPrintable(QStringLiteral("uncovered pixel (%1, %2) painted").arg(x).arg(y)));
                }
            }
        }
        // The uncovered strips hold nothing but the window's colour.
        const QRect grown = form->rect();
        // The strip to the right of the starting size, over the full new height; the second pair
        // of loops takes the strip below, over the full new width. In a direction that did not
        // grow the loop has no steps.
        for (int y = 0; y < grown.height(); ++y)
            for (int x = start.width(); x < grown.width(); ++x) QCOMPARE(after.pixelColor(x, y), background);
        for (int y = start.height(); y < grown.height(); ++y)
            for (int x = 0; x < grown.width(); ++x) QCOMPARE(after.pixelColor(x, y), background);
    }

private:
    // The window shown, its timer stopped and its banner at a known state.
    std::unique_ptr<TForm1> ShownWithBanner() {
        // Qt's QVERIFY returns without a value and cannot be used in a function that returns a
        // pointer, so a window that does not appear is reported as null and the callers check for
        // it.
        auto form = CreateForm(app_);
        // Stopped before the wait below runs the event loop, where a timer tick could draw a
        // character. From here on the banner advances only when a test calls Timer1Timer.
        form->Timer1->stop();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
        // Starts the line at its beginning with a fixed seed, so the same number of ticks gives
        // the same characters and colours in each run.
        form->banner = Banner{0, RandomGenerator(1504728883)};
        return form;
    }

    // Reads the pixels from the screen. QWidget::grab() would have the window paint itself anew,
    // and that painting does not include the banner's characters.
    static QImage Shot(TForm1& form) { return form.screen()->grabWindow(form.winId()).toImage(); }

    // Held by reference, so the application object must outlive the test object.
    TApplication& app_;
};

// The caller owns the test object. lab_layout_test.cpp defines the same function, so the two tests
// cannot be linked into one program.
std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) { return std::make_unique<FormTest>(app); }

#include "form_test.moc"
