// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's window beside the main one, on the offscreen platform: it opens
// only when asked, shows the lab's own cells for the coefficients it was
// given, a button row's steps when that row is selected, and leaves the main
// window and the procedures' working values as they were.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "app/application.h"
#include "lab/cases/drawn_cases.h"
#include "lab/compare/compare.h"
#include "lab/compare/format_compare.h"
#include "lab/compare/precision_line.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/texts/explanation.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_text.h"
#include "solver/format_settings.h"
#include "solver/procedures.h"
#include "solver/start_texts.h"
#include "ui/form1.h"
#include "ui/lab_window.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::BoxAnswerer;
using kvadrat::test::CreateForm;
using kvadrat::test::DataFolder;

namespace {

QString LabText(const std::string& key) {
    for (const auto& [name, text] : lab::LabTexts())
        if (name == key) return ToQString(text);
    return QStringLiteral("<no lab text %1>").arg(QString::fromStdString(key));
}

QStringList Texts(const std::vector<std::u16string>& texts) {
    QStringList out;
    for (const auto& text : texts) out << ToQString(text);
    return out;
}

QStringList RowTexts(const QTableWidget& table, int row) {
    QStringList out;
    for (int column = 0; column < table.columnCount(); ++column)
        out << (table.item(row, column) ? table.item(row, column)->text() : QStringLiteral("<no cell>"));
    return out;
}

QList<QStringList> TableTexts(const QTableWidget& table) {
    QList<QStringList> out;
    for (int row = 0; row < table.rowCount(); ++row) out << RowTexts(table, row);
    return out;
}

QStringList Headers(const QTableWidget& table) {
    QStringList out;
    for (int column = 0; column < table.columnCount(); ++column) out << table.horizontalHeaderItem(column)->text();
    return out;
}

// The five boxes of the main window, as the user sees them.
QStringList BoxTexts(const TForm1& form) {
    return {form.Edit1->text(), form.Edit2->text(), form.Edit3->text(), form.Edit4->text(), form.Edit5->text()};
}

auto WorkingValues() {
    return std::tuple(CoefA, CoefB, CoefC, RootX1, RootX2, Discriminant, RealPart, ImagPart, InputErrorCount,
                      ConversionErrorPos);
}

// The lab's table holds exactly the lab library's cells for a, b and c, in
// the format given.
void ComparePage(const LabWindow& lab, const QString& a, const QString& b, const QString& c,
                 std::optional<lab::Format> format = std::nullopt) {
    QCOMPARE(lab.EditA()->text(), a);
    QCOMPARE(lab.EditB()->text(), b);
    QCOMPARE(lab.EditC()->text(), c);
    const lab::Comparison expected =
        lab::CompareFormulas(ToU16String(a), ToU16String(b), ToU16String(c), CurrentFormatSettings, false, format);
    QCOMPARE(Headers(*lab.ComparisonTable()), Texts(lab::Headings(lab::ComparisonColumns())));
    QCOMPARE(lab.ComparisonTable()->rowCount(), static_cast<int>(expected.rows.size()));
    for (int row = 0; row < lab.ComparisonTable()->rowCount(); ++row)
        QCOMPARE(RowTexts(*lab.ComparisonTable(), row),
                 Texts(lab::ComparisonCells(expected.rows[static_cast<std::size_t>(row)], CurrentFormatSettings)));
}

// The lab's coefficient boxes, as a drawn case's texts.
std::array<std::u16string, 3> ShownTexts(const LabWindow& lab) {
    return {ToU16String(lab.EditA()->text()), ToU16String(lab.EditB()->text()), ToU16String(lab.EditC()->text())};
}

// The table holds the lab library's cells of the texts compared in format.
void CompareInFormatPage(const LabWindow& lab, const std::array<std::u16string, 3>& texts, lab::Format format) {
    const lab::Comparison expected =
        lab::CompareFormulas(texts[0], texts[1], texts[2], CurrentFormatSettings, true, format);
    QCOMPARE(lab.ComparisonTable()->rowCount(), static_cast<int>(expected.rows.size()));
    for (int row = 0; row < lab.ComparisonTable()->rowCount(); ++row)
        QCOMPARE(RowTexts(*lab.ComparisonTable(), row),
                 Texts(lab::ComparisonCells(expected.rows[static_cast<std::size_t>(row)], CurrentFormatSettings)));
}

int TrapIndex(lab::Trap trap) {
    return static_cast<int>(std::find(lab::AllTraps().begin(), lab::AllTraps().end(), trap) - lab::AllTraps().begin());
}

// The format chooser's index of a format: after the program's own entry.
int FormatIndex(lab::Format format) {
    return static_cast<int>(std::find(lab::AllFormats().begin(), lab::AllFormats().end(), format) -
                            lab::AllFormats().begin()) +
           1;
}

// The student's words of the first explanation that speaks of the row.
// The rounding explanation the row is among: what storing did is said
// apart, after the rows'.
std::u16string StudentExplanation(const lab::Comparison& comparison, int row) {
    for (const lab::Explanation& explanation : lab::Explanations(comparison, CurrentFormatSettings))
        if (explanation.topic == lab::Topic::Rounding &&
            std::find(explanation.rows.begin(), explanation.rows.end(), static_cast<std::size_t>(row)) !=
                explanation.rows.end())
            return explanation.student;
    return {};
}

bool IsLab(const QWidget* widget) { return dynamic_cast<const LabWindow*>(widget) != nullptr; }

}  // namespace

class LabWindowTest : public QObject {
    Q_OBJECT
public:
    explicit LabWindowTest(TApplication& app) : app_(app) {}

private slots:
    // The lab keeps its choices in a config folder of the test's own.
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QVERIFY(LabWindow::FormatFile().startsWith(config_.path()));
    }
    // A separator other than the C locale's: the cells must carry the user's;
    // and the program's own comparison, as a first run has it.
    void init() {
        CurrentFormatSettings.DecimalSeparator = u',';
        QFile::remove(LabWindow::FormatFile());
    }

    void notMadeUntilAsked() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Button2->click();
        QTest::qWait(50);
        QVERIFY(!form->Lab());
        QVERIFY(form->findChildren<QTableWidget*>().isEmpty());
        for (const QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!IsLab(window));
    }

    void shortcutOpensTheLabOnTheBoxes() {
        DataFolder folder;
        BoxAnswerer answerer;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Edit1->setText(QStringLiteral("0,5"));
        form->Edit2->setText(QStringLiteral("-3"));
        form->Edit3->setText(QStringLiteral("2"));
        // A click leaves working values and roots for the lab not to touch.
        form->Button2->click();
        const QStringList boxes = BoxTexts(*form);
        const auto working = WorkingValues();

        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_L, Qt::ControlModifier);
        LabWindow* lab = form->Lab();
        QVERIFY(lab);
        QVERIFY(lab->isVisible());
        QVERIFY(lab->isWindow());
        QCOMPARE(lab->windowTitle(), LabText("title"));
        ComparePage(*lab, QStringLiteral("0,5"), QStringLiteral("-3"), QStringLiteral("2"));
        QVERIFY(lab->ComparisonTable()->item(0, 1)->text().contains(u','));
        QCOMPARE(BoxTexts(*form), boxes);
        QVERIFY(working == WorkingValues());
        QVERIFY(answerer.boxes.empty());

        // Read by screen readers under the lab's own headings.
        const auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(lab->ComparisonTable()), LabText("comparison_caption"));
        QCOMPARE(name(lab->TraceTable()), LabText("trace_caption"));
        QCOMPARE(name(lab->EditB()), QStringLiteral("b"));
        QCOMPARE(lab->CompareButton()->text(), LabText("compare"));
        // The arrow keys walk the methods from the start.
        QCOMPARE(lab->focusWidget(), static_cast<QWidget*>(lab->ComparisonTable()));
        // Resizable, and no bigger than the screen.
        QVERIFY(lab->minimumWidth() < lab->maximumWidth() && lab->minimumHeight() < lab->maximumHeight());
        QVERIFY(lab->screen()->availableGeometry().size().boundedTo(lab->size()) == lab->size());

        // "compare" reads the main window's boxes again; Ctrl+L brings back the same lab.
        form->Edit2->setText(QStringLiteral("1E154"));
        lab->CompareButton()->click();
        ComparePage(*lab, QStringLiteral("0,5"), QStringLiteral("1E154"), QStringLiteral("2"));
        form->Edit3->setText(QStringLiteral("-7"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Edit3, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(form->Lab(), lab);
        ComparePage(*lab, QStringLiteral("0,5"), QStringLiteral("1E154"), QStringLiteral("-7"));
        const QList<QWidget*> windows = form->findChildren<QWidget*>();
        QCOMPARE(std::count_if(windows.begin(), windows.end(), IsLab), 1);
        QVERIFY(working == WorkingValues());
    }

    void examplesShowTheLabsCells_data() {
        QTest::addColumn<int>("example");
        for (int k = 0; k < static_cast<int>(lab::GoldenCases().size()); ++k) QTest::addRow("example %d", k + 1) << k;
    }
    void examplesShowTheLabsCells() {
        QFETCH(int, example);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        const QStringList boxes = BoxTexts(*form);
        const lab::LabCase golden = lab::GoldenCases()[static_cast<std::size_t>(example)];
        QComboBox* chooser = lab->ExampleChooser();
        QCOMPARE(static_cast<std::size_t>(chooser->count()), lab::GoldenCases().size());
        // None picked yet: the chooser asks for one.
        QCOMPARE(chooser->currentIndex(), -1);
        // The label and the few words the page gives the same example.
        QCOMPARE(chooser->itemText(example), ToQString(lab::ExampleLabel(golden) + u" \u2013 " + golden.shows));
        // From the keyboard, as a pick needs no mouse.
        chooser->setFocus();
        for (int k = 0; k <= example; ++k) QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentIndex(), example);
        // An example made for a format is compared in it.
        ComparePage(*lab, ToQString(golden.a), ToQString(golden.b), ToQString(golden.c), golden.format);
        // The main window shows the same equation, its roots' boxes untouched.
        QStringList filled = boxes;
        filled[0] = ToQString(golden.a);
        filled[1] = ToQString(golden.b);
        filled[2] = ToQString(golden.c);
        QCOMPARE(BoxTexts(*form), filled);
    }

    // At the lab's default size every column of the comparison is in sight,
    // no scroll bar across, and a cell that cannot wrap (a root, a count of
    // digits) is as wide as its column needs for it, whatever the example
    // and whatever the format.
    void comparisonFitsItsWidth_data() {
        QTest::addColumn<QStringList>("coefficients");
        QTest::addColumn<int>("format");  // the chooser's index, 0 the program's
        for (const lab::LabCase& golden : lab::GoldenCases())
            QTest::addRow("%s", qPrintable(ToQString(lab::ExampleLabel(golden))))
                << QStringList{ToQString(golden.a), ToQString(golden.b), ToQString(golden.c)} << 0;
        QTest::newRow("a complex pair of long roots") << QStringList{"3", "1,1", "1E-300"} << 0;
        // The formats narrower than the program's, whose roots show every
        // digit that tells them apart, the six rows of a format's comparison.
        for (const lab::Format narrow : {lab::Format::Half, lab::Format::BFloat16, lab::Format::Single}) {
            const auto offered = std::find(lab::AllFormats().begin(), lab::AllFormats().end(), narrow);
            const int index = static_cast<int>(offered - lab::AllFormats().begin()) + 1;
            for (const auto& [name, coefficients] :
                 {std::pair("long roots", QStringList{"7778742049", "-9615053952", "2971215073"}),
                  std::pair("a complex pair", QStringList{"3", "1,1", "1E-300"})})
                QTest::addRow("%s in %s", name, lab::Traits(narrow).name.data()) << coefficients << index;
        }
    }
    void comparisonFitsItsWidth() {
        QFETCH(QStringList, coefficients);
        QFETCH(int, format);
        // At the size it opens with where the screen has room for it; the
        // offscreen screen has not.
        LabWindow lab(app_, nullptr);
        lab.FormatChooser()->setCurrentIndex(format);
        lab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lab));
        lab.Compare({ToU16String(coefficients[0]), ToU16String(coefficients[1]), ToU16String(coefficients[2])});
        QCoreApplication::processEvents();
        const QTableWidget& table = *lab.ComparisonTable();
        const int view = table.viewport()->width();
        QCOMPARE(table.horizontalScrollBar()->maximum(), 0);
        for (int column = 0; column < table.columnCount(); ++column) {
            QVERIFY2(!table.isColumnHidden(column), qPrintable(table.horizontalHeaderItem(column)->text()));
            QVERIFY2(table.columnViewportPosition(column) + table.columnWidth(column) <= view,
                     qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                    .arg(table.horizontalHeaderItem(column)->text())
                                    .arg(table.columnViewportPosition(column) + table.columnWidth(column))
                                    .arg(view)));
            for (int row = 0; row < table.rowCount(); ++row) {
                const QTableWidgetItem* item = table.item(row, column);
                if (item->text().contains(u' ')) continue;
                // A complex pair may wrap before its imaginary part, as the
                // lab's own pairs do: each part whole on its line.
                static const QRegularExpression imaginary(QStringLiteral("(?<=[0-9])[+\u2013]i"));
                if (const qsizetype at = item->text().indexOf(imaginary); at > 0) {
                    const QFontMetrics metrics(table.font());
                    const int margins = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
                    for (const QString& part : {item->text().left(at), item->text().mid(at)})
                        QVERIFY2(metrics.horizontalAdvance(part) + margins <= table.columnWidth(column),
                                 qPrintable(QStringLiteral("%1 of %2 in %3")
                                                .arg(part, item->text())
                                                .arg(table.columnWidth(column))));
                    continue;
                }
                QStyleOptionViewItem option;
                option.initFrom(&table);
                const int needs = table.itemDelegate()->sizeHint(option, table.model()->index(row, column)).width();
                QVERIFY2(needs <= table.columnWidth(column), qPrintable(QStringLiteral("%1 needs %2 of %3")
                                                                            .arg(item->text())
                                                                            .arg(needs)
                                                                            .arg(table.columnWidth(column))));
            }
        }
    }

    // A trace shows what a student reads first; the columns the lab keeps for
    // a request come with the check box, and go again.
    void traceShowsTheStudentsColumns() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        const lab::LabCase golden = lab::GoldenCases()[0];
        lab->Compare({golden.a, golden.b, golden.c});
        // The steps take no room until asked for; then the picture's.
        QVERIFY(!lab->TraceTable()->isVisible());
        QVERIFY(lab->PlotView()->isVisible());
        QCOMPARE(lab->StepsButton()->text(), QStringLiteral("Ukázat kroky"));
        QTest::mouseClick(lab->StepsButton(), Qt::LeftButton);
        QVERIFY(lab->TraceTable()->isVisible());
        QVERIFY(!lab->PlotView()->isVisible());
        QCOMPARE(lab->StepsButton()->text(), QStringLiteral("Zpět na graf"));
        QCOMPARE(lab->TraceDetails()->text(), LabText("trace_details"));
        QVERIFY(!lab->TraceDetails()->isChecked());
        const std::vector<lab::LabColumn> columns = lab::TraceColumns();
        const auto shown = [lab] {
            QStringList out;
            for (int column = 0; column < lab->TraceTable()->columnCount(); ++column)
                if (!lab->TraceTable()->isColumnHidden(column))
                    out << lab->TraceTable()->horizontalHeaderItem(column)->text();
            return out;
        };
        QStringList student, every;
        for (const auto& column : columns) {
            if (!column.on_request) student << ToQString(column.heading);
            every << ToQString(column.heading);
        }
        QCOMPARE(student.size(), 5);
        QCOMPARE(shown(), student);
        // The student's columns in sight, no scroll bar across.
        QCOMPARE(lab->TraceTable()->horizontalScrollBar()->maximum(), 0);
        lab->TraceDetails()->setFocus();
        QTest::keyClick(lab->TraceDetails(), Qt::Key_Space);
        QCOMPARE(shown(), every);
        QTest::keyClick(lab->TraceDetails(), Qt::Key_Space);
        QCOMPARE(shown(), student);
        // And the picture back.
        QTest::mouseClick(lab->StepsButton(), Qt::LeftButton);
        QVERIFY(!lab->TraceTable()->isVisible());
        QVERIFY(lab->PlotView()->isVisible());
        QCOMPARE(lab->StepsButton()->text(), QStringLiteral("Ukázat kroky"));
    }

    void selectingARowShowsItsSteps_data() {
        QTest::addColumn<QStringList>("coefficients");
        QTest::addColumn<int>("row");
        const auto golden = [](int k) {
            const lab::LabCase c = lab::GoldenCases()[static_cast<std::size_t>(k)];
            return QStringList{ToQString(c.a), ToQString(c.b), ToQString(c.c)};
        };
        QTest::newRow("Button1, example 2") << golden(1) << 0;
        QTest::newRow("Button2, example 3") << golden(2) << 1;
        QTest::newRow("Button3, example 4") << golden(3) << 2;
        // Procedure 1's failure is a step of its own.
        QTest::newRow("Button1 fails") << QStringList{"1", "0", "1"} << 0;
        QTest::newRow("Button3, bad text") << QStringList{"1", "x", "1,5"} << 2;
        // The lab's own formula has its steps too; the exact roots have none.
        QTest::newRow("the stable formula, example 1") << golden(0) << 3;
        QTest::newRow("the exact roots have no steps") << golden(0) << 4;
    }
    void selectingARowShowsItsSteps() {
        QFETCH(QStringList, coefficients);
        QFETCH(int, row);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        lab->Compare({ToU16String(coefficients[0]), ToU16String(coefficients[1]), ToU16String(coefficients[2])});
        // Down the table with the arrow keys from its first row.
        lab->ComparisonTable()->setFocus();
        QCOMPARE(lab->ComparisonTable()->currentRow(), 0);
        for (int k = 0; k < row; ++k) QTest::keyClick(lab->ComparisonTable(), Qt::Key_Down);
        QCOMPARE(lab->ComparisonTable()->currentRow(), row);

        const lab::Comparison expected =
            lab::CompareFormulas(ToU16String(coefficients[0]), ToU16String(coefficients[1]),
                                 ToU16String(coefficients[2]), CurrentFormatSettings, true);
        const lab::RootsRow& selected = expected.rows[static_cast<std::size_t>(row)];
        QCOMPARE(Headers(*lab->TraceTable()), Texts(lab::Headings(lab::TraceColumns())));
        if (!selected.trace) {
            QCOMPARE(lab->TraceTable()->rowCount(), 0);
            QVERIFY(lab->TraceCaption()->text().contains(LabText("trace_hint")));
            return;
        }
        const auto& steps = selected.trace->steps;
        QVERIFY(!steps.empty());
        QCOMPARE(lab->TraceTable()->rowCount(), static_cast<int>(steps.size()));
        for (int number = 1; number <= static_cast<int>(steps.size()); ++number)
            QCOMPARE(
                RowTexts(*lab->TraceTable(), number - 1),
                Texts(lab::TraceCells(steps[static_cast<std::size_t>(number - 1)], number, CurrentFormatSettings)));
        QVERIFY(lab->TraceCaption()->text().contains(lab->ComparisonTable()->item(row, 0)->text()));
        if (row >= 3) return;
        // A button's row goes by its number and the caption the student clicked.
        QCOMPARE(lab->ComparisonTable()->item(row, 0)->text(),
                 QStringLiteral("Tlačítko %1 – ").arg(row + 1) + ToQString(ButtonCaption(row + 1)));
    }

    // The picture follows the selected row: the comparison's reading of the
    // coefficients for every row but button 3's, which reads them with a
    // decimal point and may have none; Qt's renderer takes each document.
    void plotFollowsTheSelectedRow_data() {
        QTest::addColumn<QStringList>("coefficients");
        QTest::addColumn<bool>("comparison_draws");
        QTest::addColumn<bool>("button3_draws");
        for (const lab::LabCase& c : lab::GoldenCases())
            QTest::addRow("%s", ToQString(lab::ExampleLabel(c)).toUtf8().constData())
                << QStringList{ToQString(c.a), ToQString(c.b), ToQString(c.c)} << true << true;
        QTest::newRow("a line") << QStringList{"0", "2", "1"} << true << true;
        QTest::newRow("a decimal comma") << QStringList{"1,5", "1", "-1"} << true << false;
        QTest::newRow("a decimal point") << QStringList{"1.5", "1", "-1"} << false << true;
        QTest::newRow("no roots") << QStringList{"0", "0", "1"} << false << false;
        QTest::newRow("huge") << QStringList{"1E308", "1", "4,9E-324"} << true << false;
    }
    void plotFollowsTheSelectedRow() {
        QFETCH(QStringList, coefficients);
        QFETCH(bool, comparison_draws);
        QFETCH(bool, button3_draws);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        const std::u16string a = ToU16String(coefficients[0]), b = ToU16String(coefficients[1]),
                             c = ToU16String(coefficients[2]);
        lab->Compare({a, b, c});
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        lab->ComparisonTable()->setFocus();
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row) {
            if (row > 0) QTest::keyClick(lab->ComparisonTable(), Qt::Key_Down);
            QCOMPARE(lab->ComparisonTable()->currentRow(), row);
            const int procedure = row == 2 ? 3 : 1;
            // Laid out by the core for the room its area gives it, the
            // table's text its smallest.
            const lab::PictureSize size = lab->PlotSize();
            const QSize room = lab->PlotArea()->maximumViewportSize();
            QVERIFY2(size.width <= room.width() && size.width >= room.width() - 30 && size.height == room.height(),
                     qPrintable(QStringLiteral("%1×%2 in %3×%4")
                                    .arg(size.width)
                                    .arg(size.height)
                                    .arg(room.width())
                                    .arg(room.height())));
            QCOMPARE(size.text, static_cast<double>(lab->TextPixels()));
            const lab::Plot expected = lab::PlotTyped(a, b, c, procedure, CurrentFormatSettings, {}, size).plot;
            QCOMPARE(lab->PlotDocument(), QByteArray::fromStdString(lab::PlotSvg(expected)));
            QSvgRenderer renderer(lab->PlotDocument());
            QVERIFY(renderer.isValid());
            QVERIFY(lab->PlotView()->renderer()->isValid());
            const bool draws = procedure == 3 ? button3_draws : comparison_draws;
            QCOMPARE(!expected.no_plot, draws);
            QCOMPARE(lab->PlotView()->isVisible(), draws);
            QCOMPARE(lab->PlotNote()->isVisible(), !draws);
            if (draws) {
                QCOMPARE(lab->PlotView()->accessibleName(), ToQString(expected.title));
                QCOMPARE(lab->PlotView()->accessibleDescription(), ToQString(expected.desc));
                // Drawn beside the table, not over it.
                QVERIFY(lab->PlotView()->width() > 100 && lab->PlotView()->height() > 100);
                const auto in_lab = [lab](const QWidget* widget) {
                    return QRect(widget->mapTo(lab, QPoint(0, 0)), widget->size());
                };
                QVERIFY(!in_lab(lab->PlotView()).intersects(in_lab(lab->ComparisonTable())));
            } else {
                QCOMPARE(lab->PlotNote()->text(), ToQString(*expected.no_plot));
            }
        }
    }

    // The selected row's diagnosis is the lab's sentence, hidden for a row
    // that is right; its trace marks the steps the diagnosis names, and only
    // those, with the lab's words for a screen reader, the cause in sight.
    void diagnosisFollowsTheSelectedRow_data() {
        QTest::addColumn<QStringList>("coefficients");
        QTest::addColumn<int>("diagnosed");  // rows with a sentence
        QTest::addColumn<int>("marked");     // traces with a step marked
        // The stable formula's row is diagnosed in the fourth, and marked in its
        // steps; the sixth, compared here in the program's own format, is right.
        const int counts[][2] = {{3, 3}, {3, 3}, {1, 1}, {4, 4}, {3, 3}, {0, 0}};
        const std::vector<lab::LabCase> golden = lab::GoldenCases();
        QCOMPARE(golden.size(), std::size(counts));
        for (std::size_t k = 0; k < golden.size(); ++k) {
            const lab::LabCase& c = golden[k];
            QTest::addRow("%s", ToQString(lab::ExampleLabel(c)).toUtf8().constData())
                << QStringList{ToQString(c.a), ToQString(c.b), ToQString(c.c)} << counts[k][0] << counts[k][1];
        }
        QTest::newRow("every row right") << QStringList{"1", "-3", "2"} << 0 << 0;
        QTest::newRow("Button1 fails, no rounding to blame") << QStringList{"1", "0", "1"} << 1 << 1;
    }
    void diagnosisFollowsTheSelectedRow() {
        QFETCH(QStringList, coefficients);
        QFETCH(int, diagnosed);
        QFETCH(int, marked);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        const std::u16string a = ToU16String(coefficients[0]), b = ToU16String(coefficients[1]),
                             c = ToU16String(coefficients[2]);
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        lab->Compare({a, b, c});
        QTest::mouseClick(lab->StepsButton(), Qt::LeftButton);
        const lab::Comparison expected = lab::CompareFormulas(a, b, c, CurrentFormatSettings, true);
        int sentences = 0, traces = 0;
        lab->ComparisonTable()->setFocus();
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row) {
            if (row > 0) QTest::keyClick(lab->ComparisonTable(), Qt::Key_Down);
            QCOMPARE(lab->ComparisonTable()->currentRow(), row);
            const auto& diagnosis = expected.rows[static_cast<std::size_t>(row)].diagnosis;
            // The student's explanation of the rows this one is among, first.
            const std::u16string sentence = StudentExplanation(expected, row);
            const bool said = !sentence.empty();
            QCOMPARE(said, diagnosis && !lab::DiagnosisSentence(*diagnosis, CurrentFormatSettings).empty());
            QCOMPARE(lab->DiagnosisText()->isVisible(), said);
            if (said) {
                QCOMPARE(lab->DiagnosisText()->text(), ToQString(sentence));
                ++sentences;
            }
            // Each step the diagnosis names, with its words.
            std::map<int, QStringList> named;
            if (diagnosis && diagnosis->traced) {
                if (diagnosis->cause_step) named[*diagnosis->cause_step] << LabText("cause_mark");
                if (diagnosis->magnifier_step) named[*diagnosis->magnifier_step] << LabText("magnifier_mark");
                if (diagnosis->failed_step) named[*diagnosis->failed_step] << LabText("failed_mark");
            }
            std::map<int, QStringList> shown;
            for (int step = 1; step <= lab->TraceTable()->rowCount(); ++step) {
                QSet<QString> descriptions;
                bool tinted = false;
                for (int column = 0; column < lab->TraceTable()->columnCount(); ++column) {
                    // What the table's cells give a screen reader as their description.
                    const QTableWidgetItem* item = lab->TraceTable()->item(step - 1, column);
                    descriptions << item->data(Qt::AccessibleDescriptionRole).toString();
                    tinted = tinted || item->background().style() != Qt::NoBrush;
                }
                // The whole row or none of it.
                QCOMPARE(descriptions.size(), 1);
                const QString description = *descriptions.begin();
                QCOMPARE(tinted, !description.isEmpty());
                if (!description.isEmpty()) shown[step] = description.split(QStringLiteral(", "));
            }
            QCOMPARE(shown, named);
            if (!named.empty()) ++traces;
            // Nothing marked: the trace from its start, whatever the row before showed.
            else if (lab->TraceTable()->rowCount() > 0) QCOMPARE(lab->TraceTable()->verticalScrollBar()->value(), 0);
            // The cause, or the step that failed, in sight.
            if (const auto first = !diagnosis              ? std::nullopt
                                   : diagnosis->cause_step ? diagnosis->cause_step
                                                           : diagnosis->failed_step;
                first && !named.empty()) {
                const QRect seen = lab->TraceTable()->viewport()->rect();
                const QRect step = lab->TraceTable()->visualItemRect(lab->TraceTable()->item(*first - 1, 0));
                QVERIFY2(seen.contains(step),
                         qPrintable(QStringLiteral("step %1 at %2..%3 of %4 scroll %5 of %6 rows %7")
                                        .arg(*first)
                                        .arg(step.top())
                                        .arg(step.bottom())
                                        .arg(seen.height())
                                        .arg(lab->TraceTable()->verticalScrollBar()->value())
                                        .arg(lab->TraceTable()->verticalScrollBar()->maximum())
                                        .arg(lab->TraceTable()->rowCount())));
            }
        }
        QCOMPARE(sentences, diagnosed);
        QCOMPARE(traces, marked);
    }

    // The chooser offers the program's own comparison first, then every
    // format of the lab's, in the lab's words; a first run has the program's.
    void formatChooserOffersEveryFormat() {
        LabWindow lab(app_, nullptr);
        QStringList expected{ToQString(lab::ProgramFormatLabel())};
        for (const lab::Format format : lab::AllFormats()) expected << ToQString(lab::FormatLabel(format));
        QStringList offered;
        for (int k = 0; k < lab.FormatChooser()->count(); ++k) offered << lab.FormatChooser()->itemText(k);
        QCOMPARE(offered, expected);
        QCOMPARE(lab.FormatChooser()->currentIndex(), 0);
        QVERIFY(!lab.ChosenFormat());
        QCOMPARE(lab.FormatChooser()->accessibleName(), LabText("format_choice"));
        const QList<QLabel*> labels = lab.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&lab](const QLabel* label) {
            return label->buddy() == lab.FormatChooser() && label->text().startsWith(LabText("format_choice"));
        }));
    }

    // A format chosen from the keyboard recomputes the table, the picture and
    // the line of the coefficients in it; the program's entry brings back
    // exactly what was there before.
    void choosingAFormatComputesInIt() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        const std::u16string a = u"1", b = u"100", c = u"1";
        lab->Compare({a, b, c});
        const QList<QStringList> program_rows = TableTexts(*lab->ComparisonTable());
        const QByteArray program_plot = lab->PlotDocument();
        QVERIFY(lab->FormatLine()->isHidden());

        // Half precision is the first of the formats.
        lab->FormatChooser()->setFocus();
        QTest::keyClick(lab->FormatChooser(), Qt::Key_Down);
        QCOMPARE(lab->FormatChooser()->currentText(), ToQString(lab::FormatLabel(lab::Format::Half)));
        QCOMPARE(lab->ChosenFormat(), std::optional(lab::Format::Half));
        const lab::Comparison expected = lab::CompareFormulas(a, b, c, CurrentFormatSettings, true, lab::Format::Half);
        QCOMPARE(lab->ComparisonTable()->rowCount(), 6);
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row)
            QCOMPARE(RowTexts(*lab->ComparisonTable(), row),
                     Texts(lab::ComparisonCells(expected.rows[static_cast<std::size_t>(row)], CurrentFormatSettings)));
        // The textbook formula loses x1 = -0,01 entirely in half precision;
        // the formula free of cancellation keeps four digits of it.
        const QStringList textbook = RowTexts(*lab->ComparisonTable(), 3),
                          stable = RowTexts(*lab->ComparisonTable(), 4);
        QVERIFY2(textbook[0].contains(QStringLiteral("binary16")), qPrintable(textbook[0]));
        QCOMPARE(textbook[1], QStringLiteral("0"));
        QCOMPARE(textbook[5], QStringLiteral("0"));
        QVERIFY2(stable[0].contains(QStringLiteral("binary16")), qPrintable(stable[0]));
        // Four are all that half precision has: the cell says all of them.
        QCOMPARE(expected.rows[4].x1_digits, std::optional(4));
        QCOMPARE(lab::AllDigits(lab::Format::Half), 4);
        QCOMPARE(stable[5], QStringLiteral("všechny"));
        // The line says how half precision holds the coefficients.
        QVERIFY(lab->FormatLine()->isVisible());
        QCOMPARE(lab->FormatLine()->text(), ToQString(lab::FormatCoefficientsLine(expected, CurrentFormatSettings)));
        QVERIFY2(lab->FormatLine()->text().contains(QStringLiteral("a = 1 (přesně)")),
                 qPrintable(lab->FormatLine()->text()));
        // The picture of the format's coefficients, button 3's too.
        lab->ComparisonTable()->setFocus();
        QCOMPARE(lab->ComparisonTable()->currentRow(), 0);
        QCOMPARE(lab->PlotDocument(), QByteArray::fromStdString(lab::PlotSvg(lab::PlotOfComparison(
                                          expected, a, b, c, CurrentFormatSettings, lab->PlotSize()))));
        QVERIFY(lab->PlotDocument() != program_plot);
        QTest::keyClick(lab->ComparisonTable(), Qt::Key_Down);
        QTest::keyClick(lab->ComparisonTable(), Qt::Key_Down);
        QCOMPARE(lab->PlotDocument(),
                 QByteArray::fromStdString(lab::PlotSvg(
                     lab::PlotTyped(a, b, c, 3, CurrentFormatSettings, lab::Format::Half, lab->PlotSize()).plot)));

        lab->FormatChooser()->setFocus();
        QTest::keyClick(lab->FormatChooser(), Qt::Key_Home);
        QCOMPARE(lab->FormatChooser()->currentText(), ToQString(lab::ProgramFormatLabel()));
        QVERIFY(!lab->ChosenFormat());
        QCOMPARE(TableTexts(*lab->ComparisonTable()), program_rows);
        QVERIFY(lab->FormatLine()->isHidden());
        lab->ComparisonTable()->setCurrentCell(0, 0);
        // The program's picture again, for the room the table now leaves it.
        QCOMPARE(lab->PlotDocument(), QByteArray::fromStdString(lab::PlotSvg(lab::PlotOfComparison(
                                          lab::CompareFormulas(a, b, c, CurrentFormatSettings, true), a, b, c,
                                          CurrentFormatSettings, lab->PlotSize()))));
    }

    // The choice outlives its window: the next one opens with it and computes
    // in it; a name kept that no format has leaves the program's own.
    void chosenFormatSurvivesANewWindow_data() {
        QTest::addColumn<int>("chosen");  // the chooser's index, 0 the program's
        QTest::addRow("the program's own") << 0;
        for (int k = 0; k < static_cast<int>(lab::AllFormats().size()); ++k)
            QTest::addRow("%s", lab::Traits(lab::AllFormats()[static_cast<std::size_t>(k)]).name.data()) << k + 1;
    }
    void chosenFormatSurvivesANewWindow() {
        QFETCH(int, chosen);
        const std::optional<lab::Format> format =
            chosen == 0 ? std::nullopt : std::optional(lab::AllFormats()[static_cast<std::size_t>(chosen - 1)]);
        {
            LabWindow first(app_, nullptr);
            // From another choice, so that the one under test is a change.
            first.FormatChooser()->setCurrentIndex(chosen == 0 ? 1 : 0);
            first.FormatChooser()->setCurrentIndex(chosen);
            QCOMPARE(first.ChosenFormat(), format);
        }
        LabWindow next(app_, nullptr);
        QCOMPARE(next.FormatChooser()->currentIndex(), chosen);
        QCOMPARE(next.ChosenFormat(), format);
        const lab::LabCase golden = lab::GoldenCases()[0];
        next.Compare({golden.a, golden.b, golden.c});
        QCOMPARE(TableTexts(*next.ComparisonTable()), [&] {
            QList<QStringList> rows;
            for (const auto& row :
                 lab::CompareFormulas(golden.a, golden.b, golden.c, CurrentFormatSettings, true, format).rows)
                rows << Texts(lab::ComparisonCells(row, CurrentFormatSettings));
            return rows;
        }());
        QCOMPARE(!next.FormatLine()->isHidden(), format.has_value());
    }

    void keptFormatIsReadByName_data() {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<int>("chosen");
        QTest::newRow("a name and a new line") << QByteArray("quad\n") << static_cast<int>(lab::AllFormats().size());
        QTest::newRow("the standard's name, not the lab's") << QByteArray("binary16") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void keptFormatIsReadByName() {
        QFETCH(QByteArray, kept);
        QFETCH(int, chosen);
        QDir().mkpath(QFileInfo(LabWindow::FormatFile()).absolutePath());
        QFile file(LabWindow::FormatFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
        file.close();
        LabWindow lab(app_, nullptr);
        QCOMPARE(lab.FormatChooser()->currentIndex(), chosen);
    }

    // The trap and the button in the lab's words; each click draws the
    // session's next seed for the trap in the format chosen (double's for the
    // program's own, which the chooser then shows), and the case shows its
    // trap in the table and its number beside the button.
    void drawingShowsTheTrapInTheFormat_data() {
        QTest::addColumn<int>("trap");
        QTest::addColumn<int>("chosen");  // the format chooser's index, 0 the program's
        QTest::addColumn<int>("format");  // AllFormats' place of the format drawn in
        const auto place = [](lab::Format format) { return FormatIndex(format) - 1; };
        QTest::newRow("cancellation in half")
            << TrapIndex(lab::Trap::Cancellation) << FormatIndex(lab::Format::Half) << place(lab::Format::Half);
        QTest::newRow("cancellation, the program's own")
            << TrapIndex(lab::Trap::Cancellation) << 0 << place(lab::Format::Double);
        QTest::newRow("overflow in single")
            << TrapIndex(lab::Trap::Overflow) << FormatIndex(lab::Format::Single) << place(lab::Format::Single);
    }
    void drawingShowsTheTrapInTheFormat() {
        QFETCH(int, trap);
        QFETCH(int, chosen);
        QFETCH(int, format);
        const lab::Trap drawn_trap = lab::AllTraps()[static_cast<std::size_t>(trap)];
        const lab::Format drawn_format = lab::AllFormats()[static_cast<std::size_t>(format)];
        LabWindow lab(app_, nullptr);
        lab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lab));
        QCOMPARE(lab.TrapChooser()->accessibleName(), LabText("trap_choice"));
        QCOMPARE(lab.DrawButton()->text(), LabText("draw"));
        QCOMPARE(lab.CaseNumberEdit()->accessibleName(), LabText("case_number"));
        QStringList offered;
        for (int k = 0; k < lab.TrapChooser()->count(); ++k) offered << lab.TrapChooser()->itemText(k);
        QStringList traps;
        for (const lab::Trap each : lab::AllTraps()) traps << ToQString(lab::TrapLabel(each));
        QCOMPARE(offered, traps);
        QVERIFY(lab.CaseNumberLine()->text().isEmpty());

        lab.FormatChooser()->setCurrentIndex(chosen);
        lab.TrapChooser()->setCurrentIndex(trap);
        for (std::uint64_t draw = 0; draw < 2; ++draw) {
            QTest::mouseClick(lab.DrawButton(), Qt::LeftButton);
            QCOMPARE(lab.ChosenFormat(), std::optional(drawn_format));
            QCOMPARE(lab.TrapChooser()->currentIndex(), trap);
            const std::array<std::u16string, 3> texts = ShownTexts(lab);
            QVERIFY(
                lab::ShowsTrap(drawn_trap, drawn_format, texts,
                               lab::CompareInFormat(texts[0], texts[1], texts[2], drawn_format, CurrentFormatSettings),
                               CurrentFormatSettings));
            CompareInFormatPage(lab, texts, drawn_format);
            const std::uint64_t number = lab::CaseNumber(drawn_trap, drawn_format, lab::SessionSeed(draw));
            QCOMPARE(lab.CaseNumberEdit()->text(), QString::number(number));
            QCOMPARE(lab.CaseNumberLine()->text(), ToQString(lab::CaseNumberText(number)));
            QCOMPARE(lab::TypedTexts(*lab::DrawNumbered(number), CurrentFormatSettings), texts);
            QCOMPARE(
                lab::TypedTexts(lab::Draw(drawn_trap, drawn_format, lab::SessionSeed(draw)), CurrentFormatSettings),
                texts);
        }
        // The textbook formula in the format: the row that loses digits.
        const auto texts = ShownTexts(lab);
        if (drawn_trap == lab::Trap::Cancellation) {
            const lab::RootsRow textbook =
                lab::CompareFormulas(texts[0], texts[1], texts[2], CurrentFormatSettings, true, drawn_format).rows[3];
            QCOMPARE(textbook.method, lab::Method::Textbook);
            QVERIFY(std::min(*textbook.x1_digits, *textbook.x2_digits) < lab::AllDigits(drawn_format));
        }
        // The format drawn in is the one the next window opens with.
        QCOMPARE(LabWindow(app_, nullptr).ChosenFormat(), std::optional(drawn_format));
        // Another case shown is not the number's.
        const lab::LabCase golden = lab::GoldenCases()[0];
        lab.ChooseExample(0);
        QVERIFY(lab.CaseNumberLine()->text().isEmpty());
        QCOMPARE(lab.EditB()->text(), ToQString(golden.b));
        // The number and its line beside the button still fit a small screen.
        QVERIFY(lab.minimumSizeHint().width() <= lab.screen()->availableGeometry().width());
    }

    // A number typed and Enter: the case it names, its trap and format
    // chosen, whatever the choosers held; a number that names none says so
    // and leaves the case shown.
    void typedNumberDrawsItsCase_data() {
        QTest::addColumn<int>("trap");
        QTest::addColumn<int>("format");  // AllFormats' place
        QTest::addColumn<quint64>("seed");
        for (std::size_t t = 0; t < lab::AllTraps().size(); ++t)
            for (std::size_t f = 0; f < lab::AllFormats().size(); ++f)
                QTest::addRow("%s in %s", lab::TrapName(lab::AllTraps()[t]).data(),
                              lab::Traits(lab::AllFormats()[f]).name.data())
                    << static_cast<int>(t) << static_cast<int>(f) << quint64{lab::SessionSeed(t * 7 + f)};
        QTest::newRow("the largest seed")
            << TrapIndex(lab::Trap::Cancellation) << FormatIndex(lab::Format::Half) - 1 << quint64{lab::kLargestSeed};
    }
    void typedNumberDrawsItsCase() {
        QFETCH(int, trap);
        QFETCH(int, format);
        QFETCH(quint64, seed);
        const lab::Trap drawn_trap = lab::AllTraps()[static_cast<std::size_t>(trap)];
        const lab::Format drawn_format = lab::AllFormats()[static_cast<std::size_t>(format)];
        const std::uint64_t number = lab::CaseNumber(drawn_trap, drawn_format, seed);
        const lab::DrawnCase expected = lab::Draw(drawn_trap, drawn_format, seed);
        LabWindow lab(app_, nullptr);
        // Other choices than the number's.
        lab.TrapChooser()->setCurrentIndex((trap + 1) % lab.TrapChooser()->count());
        lab.FormatChooser()->setCurrentIndex(0);
        lab.CaseNumberEdit()->setFocus();
        QTest::keyClicks(lab.CaseNumberEdit(), QString::number(number));
        QTest::keyClick(lab.CaseNumberEdit(), Qt::Key_Return);
        QCOMPARE(ShownTexts(lab), lab::TypedTexts(expected, CurrentFormatSettings));
        QCOMPARE(lab.TrapChooser()->currentIndex(), trap);
        QCOMPARE(lab.ChosenFormat(), std::optional(drawn_format));
        QCOMPARE(lab.CaseNumberLine()->text(), ToQString(lab::CaseNumberText(number)));
        CompareInFormatPage(lab, lab::TypedTexts(expected, CurrentFormatSettings), drawn_format);
    }
    void numberOfNoCaseSaysSo() {
        LabWindow lab(app_, nullptr);
        const lab::LabCase golden = lab::GoldenCases()[1];
        lab.Compare({golden.a, golden.b, golden.c});
        const QList<QStringList> rows = TableTexts(*lab.ComparisonTable());
        lab.CaseNumberEdit()->setFocus();
        QTest::keyClicks(lab.CaseNumberEdit(), QString::number(lab::kLargestCaseNumber + 1));
        QTest::keyClick(lab.CaseNumberEdit(), Qt::Key_Return);
        QCOMPARE(lab.CaseNumberLine()->text(), LabText("case_number_unknown"));
        QCOMPARE(lab.EditB()->text(), ToQString(golden.b));
        QCOMPARE(TableTexts(*lab.ComparisonTable()), rows);
        // Slots that hold no trap (9) or no format (99).
        for (const char* none : {"123902", "123099"}) {
            lab.CaseNumberEdit()->clear();
            QTest::keyClicks(lab.CaseNumberEdit(), QString::fromLatin1(none));
            QTest::keyClick(lab.CaseNumberEdit(), Qt::Key_Return);
            QCOMPARE(lab.CaseNumberLine()->text(), LabText("case_number_unknown"));
            QCOMPARE(lab.EditB()->text(), ToQString(golden.b));
        }
        // Only digits go in, no more than the largest number has.
        lab.CaseNumberEdit()->clear();
        QTest::keyClicks(lab.CaseNumberEdit(), QStringLiteral("1a2-3") + QString(20, u'9'));
        QCOMPARE(lab.CaseNumberEdit()->text(),
                 QStringLiteral("123") + QString(QString::number(lab::kLargestCaseNumber).size() - 3, u'9'));
    }

    // The digits in every format, in the tab beside the trace's: the lab's
    // headings and a row of its cells per format, and its picture, for the
    // coefficients compared, again for each new comparison.
    void precisionLineFollowsTheComparison_data() {
        QTest::addColumn<QStringList>("coefficients");
        QTest::newRow("1; 100; 1") << QStringList{"1", "100", "1"};
        const lab::LabCase golden = lab::GoldenCases()[1];
        QTest::addRow("%s", qPrintable(ToQString(lab::ExampleLabel(golden))))
            << QStringList{ToQString(golden.a), ToQString(golden.b), ToQString(golden.c)};
    }
    void precisionLineFollowsTheComparison() {
        QFETCH(QStringList, coefficients);
        const std::u16string a = ToU16String(coefficients[0]), b = ToU16String(coefficients[1]),
                             c = ToU16String(coefficients[2]);
        LabWindow lab(app_, nullptr);
        lab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lab));
        QCOMPARE(lab.LowerTabs()->count(), 2);
        QCOMPARE(lab.LowerTabs()->tabText(1), LabText("precision_caption"));
        QVERIFY(lab.LowerTabs()->widget(1)->isAncestorOf(lab.PrecisionTable()));
        QVERIFY(lab.LowerTabs()->widget(1)->isAncestorOf(lab.PrecisionView()));
        QCOMPARE(lab.PrecisionTable()->accessibleName(), LabText("precision_caption"));
        // From another equation, so that the one under test is a change.
        lab.Compare({u"1", u"-3", u"2"});
        lab.Compare({a, b, c});
        const std::vector<lab::PrecisionPoint> line = lab::PrecisionLine(a, b, c, CurrentFormatSettings);
        QCOMPARE(Headers(*lab.PrecisionTable()), Texts(lab::PrecisionHeadings()));
        QCOMPARE(lab.PrecisionTable()->rowCount(), 6);
        QCOMPARE(line.size(), std::size_t{6});
        for (int row = 0; row < lab.PrecisionTable()->rowCount(); ++row)
            QCOMPARE(RowTexts(*lab.PrecisionTable(), row),
                     Texts(lab::PrecisionCells(line[static_cast<std::size_t>(row)])));
        QCOMPARE(lab.PrecisionDocument(), QByteArray::fromStdString(lab::PrecisionSvg(line)));
        QCOMPARE(lab.PrecisionCaption()->text(),
                 LabText("precision_caption") + QStringLiteral(" \u2013 ") + ToQString(lab::ExampleLabel({a, b, c})));
        QCOMPARE(lab.PrecisionCaption()->buddy(), lab.PrecisionTable());
        QVERIFY(lab.PrecisionView()->renderer()->isValid());
        // In its tab every cell reads whole, the picture at its own size.
        QTest::mouseClick(lab.StepsButton(), Qt::LeftButton);
        lab.LowerTabs()->setCurrentIndex(1);
        QVERIFY(lab.PrecisionTable()->isVisible());
        for (int row = 0; row < lab.PrecisionTable()->rowCount(); ++row)
            for (int column = 0; column < lab.PrecisionTable()->columnCount(); ++column) {
                QStyleOptionViewItem option;
                option.initFrom(lab.PrecisionTable());
                const QModelIndex cell = lab.PrecisionTable()->model()->index(row, column);
                QVERIFY(lab.PrecisionTable()->itemDelegate()->sizeHint(option, cell).width() <=
                        lab.PrecisionTable()->columnWidth(column));
                QVERIFY(lab.PrecisionTable()->visualRect(cell).bottom() < lab.PrecisionTable()->viewport()->height());
            }
        QCOMPARE(lab.PrecisionView()->size(), lab.PrecisionView()->renderer()->defaultSize());
    }

private:
    TApplication& app_;
    QTemporaryDir config_;
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<LabWindowTest>(app);
}

#include "lab_window_test.moc"
