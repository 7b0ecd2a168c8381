// SPDX-License-Identifier: GPL-3.0-or-later
// The lab on a projector's screen, 1366 × 768 as the offscreen platform is
// told (projector-screen.json), at 100 % and, in a second run, at 150 %
// (QT_SCALE_FACTOR): as it opens from the main window, every row of the
// comparison, the selected row's explanation and the picture lie in sight,
// nothing scrolls sideways, and the picture's smallest text is no smaller
// than the table's, in place where the room allows and enlarged always.
// With KVADRAT_LAB_SCREENSHOTS set to a folder each case's lab is saved
// there as a PNG.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "app/application.h"
#include "lab/cases/golden_cases.h"
#include "lab/compare/compare.h"
#include "lab/texts/explanation.h"
#include "lab/texts/lab_text.h"
#include "ui/form1.h"
#include "ui/lab_picture.h"
#include "ui/lab_window.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::CreateForm;
using kvadrat::test::DataFolder;

namespace {

QRect InWindow(const QWidget& widget, const QWidget& window) {
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

QString Describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The cases a lesson shows: the examples in their own formats, and 1; 100; 1
// in binary16 and in binary128, whose long roots widen the table most.
struct Shown {
    QString name;
    lab::LabCase equation;
    std::optional<int> example;  // GoldenCases' place, picked from the chooser
};

std::vector<Shown> Cases() {
    std::vector<Shown> cases;
    const std::vector<lab::LabCase> golden = lab::GoldenCases();
    for (std::size_t k = 0; k < golden.size(); ++k)
        cases.push_back({QStringLiteral("example-%1").arg(k + 1), golden[k], static_cast<int>(k)});
    cases.push_back({QStringLiteral("1-100-1-binary16"), {u"1", u"100", u"1", u"", lab::Format::Half}, std::nullopt});
    if (QGuiApplication::primaryScreen()->devicePixelRatio() == 1)
        cases.push_back({QStringLiteral("long-roots-binary128"),
                         {u"7778742049", u"-9615053952", u"2971215073", u"", lab::Format::Quad},
                         std::nullopt});
    return cases;
}

int FormatIndex(std::optional<lab::Format> format) {
    if (!format) return 0;
    return static_cast<int>(std::find(lab::AllFormats().begin(), lab::AllFormats().end(), *format) -
                            lab::AllFormats().begin()) +
           1;
}

}  // namespace

class LabLayoutTest : public QObject {
    Q_OBJECT
public:
    explicit LabLayoutTest(TApplication& app) : app_(app) {}

private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        // The screen this test is about, else it measures another.
        const QScreen& screen = *QGuiApplication::primaryScreen();
        const QSize pixels = screen.size() * screen.devicePixelRatio();
        QVERIFY2(std::abs(pixels.width() - 1366) <= 1 && pixels.height() == 768,
                 qPrintable(QStringLiteral("%1×%2").arg(pixels.width()).arg(pixels.height())));
    }
    void init() {
        CurrentFormatSettings.DecimalSeparator = u',';
        QFile::remove(LabWindow::FormatFile());
    }

    void everythingInSight_data() {
        QTest::addColumn<int>("shown");
        const std::vector<Shown> cases = Cases();
        for (std::size_t k = 0; k < cases.size(); ++k)
            QTest::addRow("%s", qPrintable(cases[k].name)) << static_cast<int>(k);
    }
    void everythingInSight() {
        QFETCH(int, shown);
        const Shown what = Cases()[static_cast<std::size_t>(shown)];
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        LabWindow* lab = form->OpenLab();
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        if (what.example) {
            lab->ChooseExample(*what.example);
        } else {
            lab->FormatChooser()->setCurrentIndex(FormatIndex(what.equation.format));
            lab->Compare({what.equation.a, what.equation.b, what.equation.c});
        }
        QCOMPARE(lab->ChosenFormat(), what.equation.format);
        const lab::Comparison comparison = lab::CompareFormulas(what.equation.a, what.equation.b, what.equation.c,
                                                                CurrentFormatSettings, true, what.equation.format);
        // The first row with a rounding to explain, else the first.
        std::vector<lab::Explanation> explanations = lab::Explanations(comparison, CurrentFormatSettings);
        std::erase_if(explanations,
                      [](const lab::Explanation& explanation) { return explanation.topic != lab::Topic::Rounding; });
        const int selected = explanations.empty() ? 0 : static_cast<int>(explanations.front().rows.front());
        lab->ComparisonTable()->setCurrentCell(selected, 0);
        // The layout settled, as the user sees it a moment later: on a slow
        // machine the fit after a resize comes later too.
        QTest::qWait(100);
        QTRY_VERIFY_WITH_TIMEOUT(!lab->Settling(), 10000);
        QCoreApplication::processEvents();

        Save(*lab, what.name);
        const QRect screen = lab->screen()->availableGeometry();
        QVERIFY2(screen.contains(lab->frameGeometry()),
                 qPrintable(Describe(lab->frameGeometry()) + QStringLiteral(" on ") + Describe(screen)));
        const QRect window = lab->rect();
        const QTableWidget& table = *lab->ComparisonTable();
        QCOMPARE(table.rowCount(), static_cast<int>(comparison.rows.size()));
        // Every row whole in the table's view and in the window.
        const QRect view = table.viewport()->rect();
        for (int row = 0; row < table.rowCount(); ++row) {
            const QRect cells = table.visualRect(table.model()->index(row, 0))
                                    .united(table.visualRect(table.model()->index(row, table.columnCount() - 1)));
            QVERIFY2(view.contains(cells),
                     qPrintable(QStringLiteral("row %1 at %2 of %3").arg(row).arg(Describe(cells), Describe(view))));
            const QRect in_window(table.viewport()->mapTo(lab, cells.topLeft()), cells.size());
            QVERIFY2(
                window.contains(in_window),
                qPrintable(QStringLiteral("row %1 at %2 of %3").arg(row).arg(Describe(in_window), Describe(window))));
            // And nothing of the window's over it.
            for (const QWidget* other : std::initializer_list<const QWidget*>{
                     lab->ExplanationDetails(), lab->ExplanationsArea(), lab->LowerTabs(), lab->PlotArea(),
                     lab->PlotHeading(), lab->EnlargeButton(), lab->FormatLine()})
                if (other->isVisible())
                    QVERIFY2(!in_window.intersects(InWindow(*other, *lab)),
                             qPrintable(QStringLiteral("row %1 at %2 under %3 at %4")
                                            .arg(row)
                                            .arg(Describe(in_window), other->metaObject()->className(),
                                                 Describe(InWindow(*other, *lab)))));
        }
        QVERIFY(!table.horizontalScrollBar()->isVisible());
        QCOMPARE(table.horizontalScrollBar()->maximum(), 0);

        // The selected row's explanation whole in its area and in the window.
        if (!explanations.empty()) {
            const QLabel& said = *lab->DiagnosisText();
            QVERIFY(said.isVisible());
            QCOMPARE(said.text(), ToQString(explanations.front().student));
            const QRect in_area(said.mapTo(lab->ExplanationsArea()->viewport(), QPoint(0, 0)), said.size());
            QVERIFY2(lab->ExplanationsArea()->viewport()->rect().contains(in_area),
                     qPrintable(Describe(in_area) + QStringLiteral(" in ") +
                                Describe(lab->ExplanationsArea()->viewport()->rect())));
            QVERIFY2(window.contains(InWindow(said, *lab)), qPrintable(Describe(InWindow(said, *lab))));
        }

        // The picture in the window, drawn whole inside its widget; its text
        // as big as the table's wherever the screen has the room (at 100 %),
        // and once enlarged always.
        const int table_pixels = QFontInfo(table.font()).pixelSize();
        QVERIFY(table_pixels > 0);
        const PictureView& picture = *lab->PlotView();
        QVERIFY(picture.isVisible());
        const QScrollArea& plot_area = *lab->PlotArea();
        QVERIFY2(window.contains(InWindow(plot_area, *lab)), qPrintable(Describe(InWindow(plot_area, *lab))));
        QVERIFY(QRectF(picture.rect()).contains(picture.PictureRect().adjusted(0.5, 0.5, -0.5, -0.5)));
        QVERIFY(picture.PictureRect().width() > 0);
        // Never sideways; its top in sight; a picture at its text's size
        // scrolls down, a smaller one is whole.
        QVERIFY(picture.width() <= plot_area.viewport()->width());
        QCOMPARE(picture.mapTo(plot_area.viewport(), QPoint(0, 0)).y(), 0);
        QVERIFY(picture.height() <= plot_area.viewport()->height() || picture.SmallestTextPixels() >= table_pixels);
        // Laid out by the core for its room, drawn 1:1: as readable in
        // place at 150 % as at 100 %.
        QVERIFY2(picture.SmallestTextPixels() >= table_pixels,
                 qPrintable(QStringLiteral("picture's text %1 px, the table's %2 px, at %3")
                                .arg(picture.SmallestTextPixels())
                                .arg(table_pixels)
                                .arg(Describe(picture.rect()))));

        QTest::mouseClick(lab->EnlargeButton(), Qt::LeftButton);
        QVERIFY(lab->PictureEnlarged());
        QCoreApplication::processEvents();
        const PictureView& big = *lab->EnlargedView();
        QVERIFY(big.isVisible());
        // Its area fills the window; the picture in it is whole or scrolls.
        const QRect area = InWindow(*lab->EnlargedArea(), *lab);
        QVERIFY2(window.contains(area), qPrintable(Describe(area)));
        QVERIFY(area.height() > window.height() * 3 / 4 && area.width() > window.width() * 9 / 10);
        const QSize seen = lab->EnlargedArea()->viewport()->size();
        QVERIFY(big.width() <= seen.width() || lab->EnlargedArea()->horizontalScrollBar()->maximum() > 0);
        QVERIFY(big.height() <= seen.height() || lab->EnlargedArea()->verticalScrollBar()->maximum() > 0);
        QVERIFY2(big.SmallestTextPixels() >= table_pixels,
                 qPrintable(QStringLiteral("enlarged text %1 px, the table's %2 px")
                                .arg(big.SmallestTextPixels())
                                .arg(table_pixels)));
        QVERIFY(big.SmallestTextPixels() >= picture.SmallestTextPixels());
        Save(*lab, what.name + QStringLiteral("-enlarged"));
        QTest::keyClick(lab, Qt::Key_Escape);
        QVERIFY(!lab->PictureEnlarged());
        QVERIFY(lab->isVisible());

        // The steps asked for: in the picture's place, the table's rows kept
        // in sight, the steps' student columns across whole, the selected
        // row's explanation beginning in sight.
        QTest::mouseClick(lab->StepsButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        Save(*lab, what.name + QStringLiteral("-steps"));
        const QTableWidget& steps = *lab->TraceTable();
        QVERIFY(steps.isVisible());
        QVERIFY(!lab->PlotArea()->isVisible());
        const QRect steps_at = InWindow(steps, *lab);
        QVERIFY2(window.contains(steps_at), qPrintable(Describe(steps_at)));
        QVERIFY2(!steps_at.intersects(InWindow(table, *lab)), qPrintable(Describe(steps_at)));
        // At least its top row whole where the screen has the room (at 150 %
        // a step of two lines is still cut short under its headings).
        if (lab->devicePixelRatioF() == 1)
            QVERIFY(steps.rowCount() == 0 || steps.viewport()->height() >= steps.rowHeight(steps.rowAt(0)));
        QVERIFY(steps.viewport()->height() > 0);
        QCOMPARE(steps.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(InWindow(table, *lab).bottom(), InWindow(*lab->ComparisonTable(), *lab).bottom());
        if (!explanations.empty()) {
            const QRect said(lab->DiagnosisText()->mapTo(lab->ExplanationsArea()->viewport(), QPoint(0, 0)),
                             lab->DiagnosisText()->size());
            QCOMPARE(said.top(), 0);
            QVERIFY(lab->ExplanationsArea()->viewport()->height() > 0);
        }
        QTest::mouseClick(lab->StepsButton(), Qt::LeftButton);
        QVERIFY(lab->PlotArea()->isVisible());
        QVERIFY(!steps.isVisible());
    }

    // The lab's boxes take typing: Enter in a box or the button compares
    // what they hold, and the main window's boxes show the same equation.
    void typedBoxesCompare_data() {
        QTest::addColumn<bool>("by_enter");
        QTest::newRow("Enter in a box") << true;
        QTest::newRow("the button") << false;
    }
    void typedBoxesCompare() {
        QFETCH(bool, by_enter);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        QVERIFY(!lab->EditB()->isReadOnly());
        lab->EditB()->setFocus();
        lab->EditB()->selectAll();
        QTest::keyClicks(lab->EditB(), QStringLiteral("1E154"));
        lab->EditC()->selectAll();
        QTest::keyClicks(lab->EditC(), QStringLiteral("-7,5"));
        // Typed, not yet compared: the table still shows the old equation.
        QVERIFY(lab->Compared()[1] != u"1E154");
        if (by_enter) QTest::keyClick(lab->EditC(), Qt::Key_Return);
        else QTest::mouseClick(lab->CompareButton(), Qt::LeftButton);
        const std::u16string a = ToU16String(lab->EditA()->text());
        QCOMPARE(lab->Compared(), (LabWindow::Coefficients{a, u"1E154", u"-7,5"}));
        const lab::Comparison expected = lab::CompareFormulas(a, u"1E154", u"-7,5", CurrentFormatSettings, true);
        QCOMPARE(lab->ComparisonTable()->rowCount(), static_cast<int>(expected.rows.size()));
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row)
            QCOMPARE(lab->ComparisonTable()->item(row, 1)->text(),
                     ToQString(
                         lab::ComparisonCells(expected.rows[static_cast<std::size_t>(row)], CurrentFormatSettings)[1]));
        QCOMPARE(form->Edit2->text(), QStringLiteral("1E154"));
        QCOMPARE(form->Edit3->text(), QStringLiteral("-7,5"));
        // And what is typed in the main window shows in the lab's boxes.
        form->Edit1->setText(QStringLiteral("2"));
        QCOMPARE(lab->EditA()->text(), QStringLiteral("2"));
    }

    // An example sets the format chooser to its own format (the program's
    // unless it names one), whatever the lesson before chose, and the table
    // heading and the picture say which; the main window gets its boxes.
    void exampleSetsItsFormat_data() {
        QTest::addColumn<int>("example");
        QTest::addColumn<int>("before");  // the chooser's index first
        const std::vector<lab::LabCase> golden = lab::GoldenCases();
        for (std::size_t k = 0; k < golden.size(); ++k)
            QTest::addRow("example %d after binary16", static_cast<int>(k) + 1)
                << static_cast<int>(k) << FormatIndex(lab::Format::Half);
        QTest::newRow("example 1 after binary128") << 0 << FormatIndex(lab::Format::Quad);
    }
    void exampleSetsItsFormat() {
        QFETCH(int, example);
        QFETCH(int, before);
        const lab::LabCase golden = lab::GoldenCases()[static_cast<std::size_t>(example)];
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        LabWindow* lab = form->OpenLab();
        lab->FormatChooser()->setCurrentIndex(before);
        QCOMPARE(lab->FormatChooser()->currentIndex(), before);
        lab->ExampleChooser()->setFocus();
        for (int k = 0; k <= example; ++k) QTest::keyClick(lab->ExampleChooser(), Qt::Key_Down);
        QCOMPARE(lab->FormatChooser()->currentIndex(), FormatIndex(golden.format));
        QCOMPARE(lab->ChosenFormat(), golden.format);
        QCOMPARE(lab->Compared(), (LabWindow::Coefficients{golden.a, golden.b, golden.c}));
        const QString format = lab->FormatChooser()->currentText();
        QVERIFY2(lab->ComparisonHeading()->text().endsWith(QStringLiteral("Formát výpočtu: ") + format),
                 qPrintable(lab->ComparisonHeading()->text()));
        QCOMPARE(lab->PlotHeading()->text(), QStringLiteral("Formát výpočtu: ") + format);
        QCOMPARE((QStringList{form->Edit1->text(), form->Edit2->text(), form->Edit3->text()}),
                 (QStringList{ToQString(golden.a), ToQString(golden.b), ToQString(golden.c)}));
        // Its format is the one a next lab would open with, so no example
        // of this lesson leaves another's.
        QCOMPARE(LabWindow(app_, nullptr).ChosenFormat(), golden.format);
        // Other coefficients typed: the chooser no longer names the example.
        lab->EditA()->setText(QStringLiteral("3"));
        QTest::keyClick(lab->EditA(), Qt::Key_Return);
        QCOMPARE(lab->ExampleChooser()->currentIndex(), -1);
    }

    // A format kept from the last run is said over the table until the
    // lesson picks a format or an example; the program's own says nothing.
    void keptFormatIsSaid_data() {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<bool>("said");
        QTest::newRow("half") << QByteArray("half") << true;
        QTest::newRow("quad") << QByteArray("quad\n") << true;
        QTest::newRow("none") << QByteArray() << false;
    }
    void keptFormatIsSaid() {
        QFETCH(QByteArray, kept);
        QFETCH(bool, said);
        QDir().mkpath(QFileInfo(LabWindow::FormatFile()).absolutePath());
        QFile file(LabWindow::FormatFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
        file.close();
        LabWindow lab(app_, nullptr);
        lab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lab));
        QCOMPARE(lab.FormatNote()->isVisible(), said);
        if (!said) return;
        QVERIFY2(lab.FormatNote()->text().contains(lab.FormatChooser()->currentText()),
                 qPrintable(lab.FormatNote()->text()));
        QVERIFY(lab.FormatNote()->text().contains(QStringLiteral("z minulého spuštění")));
        lab.ChooseExample(0);
        QVERIFY(lab.FormatNote()->isHidden());
        QCOMPARE(lab.ChosenFormat(), lab::GoldenCases()[0].format);
    }

    // Esc hides the lab as it is, the enlarged picture first; Ctrl+L brings
    // the same lab back as it was, and compares afresh only if the main
    // window's boxes changed since.
    void escapeKeepsTheLab() {
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        LabWindow* lab = form->OpenLab();
        QVERIFY(QTest::qWaitForWindowExposed(lab));
        lab->ChooseExample(1);
        lab->ComparisonTable()->setCurrentCell(2, 0);
        lab->ExplanationDetails()->setChecked(true);
        lab->LowerTabs()->setCurrentIndex(1);
        const QString said = lab->DiagnosisText()->text();
        QList<QString> cells;
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row)
            cells << lab->ComparisonTable()->item(row, 1)->text();

        // The picture enlarged by a double click: Esc gives back the table.
        QTest::mouseDClick(lab->PlotView(), Qt::LeftButton);
        QVERIFY(lab->PictureEnlarged());
        QTest::keyClick(lab, Qt::Key_Escape);
        QVERIFY(!lab->PictureEnlarged());
        QVERIFY(lab->isVisible());
        // Zmenšit does too.
        QTest::mouseClick(lab->EnlargeButton(), Qt::LeftButton);
        QVERIFY(lab->PictureEnlarged());
        QCOMPARE(lab->ShrinkButton()->text(), QStringLiteral("Zmenšit"));
        QTest::mouseClick(lab->ShrinkButton(), Qt::LeftButton);
        QVERIFY(!lab->PictureEnlarged());

        QTest::keyClick(lab, Qt::Key_Escape);
        QVERIFY(!lab->isVisible());
        // The lab hidden, no window is active until one is made so.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Edit1, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(form->Lab(), lab);
        QVERIFY(lab->isVisible());
        QCOMPARE(lab->ComparisonTable()->currentRow(), 2);
        QCOMPARE(lab->ExampleChooser()->currentIndex(), 1);
        QVERIFY(lab->ExplanationDetails()->isChecked());
        QCOMPARE(lab->LowerTabs()->currentIndex(), 1);
        QCOMPARE(lab->DiagnosisText()->text(), said);
        QList<QString> again;
        for (int row = 0; row < lab->ComparisonTable()->rowCount(); ++row)
            again << lab->ComparisonTable()->item(row, 1)->text();
        QCOMPARE(again, cells);

        // Hidden again, the main window's b changed: compared afresh.
        QTest::keyClick(lab, Qt::Key_Escape);
        form->Edit2->setText(QStringLiteral("-3"));
        form->Edit1->setText(QStringLiteral("1"));
        form->Edit3->setText(QStringLiteral("2"));
        // The lab hidden, no window is active until one is made so.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Edit1, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(lab->Compared(), (LabWindow::Coefficients{u"1", u"-3", u"2"}));
    }

    // What the lab says: the selected row's explanation first and tinted,
    // the others after it in the rows' order; the check box gives the
    // teacher's words of the same explanations.
    void explanationsFollowTheRowAndTheCheckBox() {
        LabWindow lab(app_, nullptr);
        lab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lab));
        QCOMPARE(lab.ExplanationDetails()->text(), QStringLiteral("Podrobně (pro učitele)"));
        // 1; 1E154; 1: button 1 and buttons 2 and 3 go wrong each their own way.
        const lab::LabCase golden = lab::GoldenCases()[1];
        lab.Compare({golden.a, golden.b, golden.c});
        const lab::Comparison comparison =
            lab::CompareFormulas(golden.a, golden.b, golden.c, CurrentFormatSettings, true);
        const std::vector<lab::Explanation> explanations = lab::Explanations(comparison, CurrentFormatSettings);
        QVERIFY(explanations.size() >= 2);
        for (const bool technical : {false, true}) {
            lab.ExplanationDetails()->setChecked(technical);
            for (int row = 0; row < lab.ComparisonTable()->rowCount(); ++row) {
                lab.ComparisonTable()->setCurrentCell(row, 0);
                QStringList expected_first, expected_others;
                std::vector<lab::Topic> topics;  // the others', in order
                bool first = false;
                for (const lab::Explanation& explanation : explanations) {
                    const QString text = ToQString(technical ? explanation.technical : explanation.student);
                    const bool about = explanation.topic == lab::Topic::Rounding &&
                                       std::find(explanation.rows.begin(), explanation.rows.end(),
                                                 static_cast<std::size_t>(row)) != explanation.rows.end();
                    if (about && !first) {
                        expected_first << text;
                        first = true;
                    } else {
                        expected_others << text;
                        topics.push_back(explanation.topic);
                    }
                }
                QCOMPARE(lab.DiagnosisText()->isVisible(), first);
                if (first) QCOMPARE(QStringList{lab.DiagnosisText()->text()}, expected_first);
                QStringList others;
                for (const QLabel* label : lab.OtherExplanations()) others << label->text();
                QCOMPARE(others, expected_others);
                // What storing did in a look of its own, the same for each.
                std::map<lab::Topic, QSet<QString>> looks;
                for (std::size_t k = 0; k < topics.size(); ++k)
                    looks[topics[k]] << lab.OtherExplanations()[k]->styleSheet();
                QVERIFY(!looks[lab::Topic::Storing].isEmpty());
                QCOMPARE(looks[lab::Topic::Storing].size(), 1);
                QVERIFY(looks[lab::Topic::Rounding].size() <= 1);
                QVERIFY(!looks[lab::Topic::Rounding].intersects(looks[lab::Topic::Storing]));
                QVERIFY(!looks[lab::Topic::Storing].contains(lab.DiagnosisText()->styleSheet()));
            }
        }
    }

    // The main window's way in that adds no control: a menu on its
    // background and on its labels, made when asked for.
    void contextMenuOpensTheLab_data() {
        QTest::addColumn<bool>("on_label");
        QTest::newRow("the background") << false;
        QTest::newRow("a label") << true;
    }
    void contextMenuOpensTheLab() {
        QFETCH(bool, on_label);
        DataFolder folder;
        auto form = CreateForm(app_);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int children = static_cast<int>(form->findChildren<QWidget*>().size());
        QWidget* target = on_label ? static_cast<QWidget*>(form->Label1) : form.get();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QAction* open = menu->actions().front();
        QCOMPARE(open->text(), QStringLiteral("Laboratoř přesnosti…"));
        QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(!form->Lab());
        open->trigger();
        menu->close();
        QVERIFY(form->Lab());
        QVERIFY(form->Lab()->isVisible());
        // The menu gone, the main window holds what it held and the lab.
        QTRY_COMPARE(static_cast<int>(form->findChildren<QWidget*>().size()),
                     children + 1 + static_cast<int>(form->Lab()->findChildren<QWidget*>().size()));
    }

    // The smallest text a document gives, its own size or inherited, in the
    // document's units; what the layout's checks above multiply by the scale.
    void smallestFontSizeReadsTheDocument_data() {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<double>("smallest");
        const auto doc = [](const char* body) {
            return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" font-size=\"11\">") +
                   body + "</svg>";
        };
        QTest::newRow("inherited from the root") << doc("<text>a</text>") << 11.0;
        QTest::newRow("a smaller one of its own") << doc("<text>a</text><text font-size=\"7.5\">b</text>") << 7.5;
        QTest::newRow("in pixels") << doc("<text font-size=\"9px\">a</text>") << 9.0;
        QTest::newRow("in a style") << doc("<g style=\"fill:red; font-size: 6\"><text>a</text></g>") << 6.0;
        QTest::newRow("a group's, a larger text after")
            << doc("<g font-size=\"8\"><text>a</text></g><text>b</text>") << 8.0;
        QTest::newRow("a tspan's") << doc("<text>a<tspan font-size=\"5\">b</tspan></text>") << 5.0;
        QTest::newRow("a small size on no text")
            << doc("<g font-size=\"3\"><line x1=\"0\"/></g><text>a</text>") << 11.0;
        QTest::newRow("no text") << doc("<line x1=\"0\"/>") << 0.0;
        QTest::newRow("SVG's own initial size")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><text>a</text></svg>") << 16.0;
    }
    void smallestFontSizeReadsTheDocument() {
        QFETCH(QByteArray, svg);
        QFETCH(double, smallest);
        QCOMPARE(SmallestFontSize(svg), smallest);
    }

    // A picture fitted whole keeps its aspect: the scale of the tighter side.
    void fittedScaleKeepsTheAspect() {
        QCOMPARE(FittedScale({640, 320}, {1280, 1000}), 2.0);
        QCOMPARE(FittedScale({640, 320}, {1280, 320}), 1.0);
        QCOMPARE(FittedRect({640, 320}, {1280, 320}), QRectF(320, 0, 640, 320));
        QCOMPARE(FittedScale({0, 320}, {1280, 320}), 0.0);
    }

private:
    void Save(QWidget& lab, const QString& name) {
        const QString folder = qEnvironmentVariable("KVADRAT_LAB_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const int percent = qRound(lab.devicePixelRatioF() * 100);
        QVERIFY(lab.grab().save(QDir(folder).filePath(QStringLiteral("lab-%1-%2.png").arg(percent).arg(name))));
    }

    TApplication& app_;
    QTemporaryDir config_;
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<LabLayoutTest>(app);
}

#include "lab_layout_test.moc"
