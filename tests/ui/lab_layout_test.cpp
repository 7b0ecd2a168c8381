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
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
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
        // The first row with something to explain, else the first.
        const std::vector<lab::Explanation> explanations = lab::Explanations(comparison, CurrentFormatSettings);
        const int selected = explanations.empty() ? 0 : static_cast<int>(explanations.front().rows.front());
        lab->ComparisonTable()->setCurrentCell(selected, 0);
        // The layout settled, as the user sees it a moment later.
        QTest::qWait(100);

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
        const bool scaled = lab->devicePixelRatioF() > 1;
        if (!scaled)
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
