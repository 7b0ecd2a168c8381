// SPDX-License-Identifier: GPL-3.0-or-later
// The lab window's worksheet printed through Qt to a PDF file and read back
// with pdftotext: the students' sheets with no answer of the program, several
// whole cases to a portrait A4 page and a line for the name, the key with
// every answer; the lines that are no case listed in the window, never
// printed; the list kept for the next run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/application.h"
#include "lab/cases/drawn_cases.h"
#include "lab/cases/golden_cases.h"
#include "lab/cases/worksheet.h"
#include "lab/compare/compare.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "ui/lab_window.h"
#include "ui/qt_text.h"
#include "ui/worksheet_print.h"
#include "ui/worksheet_window.h"
#include "ui_test_support.h"

using namespace kvadrat;

namespace {

QString LabText(const std::string& key) {
    for (const auto& [name, text] : lab::LabTexts())
        if (name == key) return ToQString(text);
    return QStringLiteral("<no lab text %1>").arg(QString::fromStdString(key));
}

// pdftotext's text of each page, or of its words' boxes with -bbox.
QString PdfText(const QString& pdf, const QStringList& options = {}) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"),
              options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Whitespace as one space, ligatures ("ﬂ") as their letters.
QString Flat(const QString& text) { return text.normalized(QString::NormalizationForm_KC).simplified(); }

}  // namespace

class WorksheetPrintTest : public QObject {
    Q_OBJECT
public:
    explicit WorksheetPrintTest(TApplication& app) : app_(app) {}

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(WorksheetWindow::File());
        CurrentFormatSettings.DecimalSeparator = u',';
    }
    void cleanupTestCase() { QFile::remove(WorksheetWindow::File()); }

    void printsBothSheets() {
        QStringList lines;
        const auto golden = lab::GoldenCases();
        for (std::size_t k = 0; k < 4; ++k) lines << ToQString(golden[k].a + u"; " + golden[k].b + u"; " + golden[k].c);
        const QStringList bad{QStringLiteral("1; 2"), QStringLiteral("dva; tři")};
        const QString text =
            lines.mid(0, 2).join('\n') + "\n\n" + bad[0] + '\n' + lines.mid(2).join('\n') + '\n' + bad[1];

        LabWindow lab(app_, nullptr);
        lab.Worksheet()->Cases()->setPlainText(text);
        QTRY_VERIFY(lab.Worksheet()->Skipped()->isVisibleTo(lab.Worksheet()));
        // The bad lines in the window with their numbers in the text.
        const QString skipped = lab.Worksheet()->Skipped()->text();
        QVERIFY2(skipped.contains(QStringLiteral("Řádek 4: ") + bad[0]), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("Řádek 7: ") + bad[1]), qPrintable(skipped));

        const lab::Worksheet sheet = lab.Worksheet()->Sheet();
        QCOMPARE(sheet.cases.size(), std::size_t{4});
        QSet<QString> roots, kinds;
        QStringList sentences;
        for (const auto& printed : sheet.cases)
            for (const auto& row : printed.comparison.rows) {
                const auto cells = lab::ComparisonCells(row, CurrentFormatSettings);
                // Not "0" or "–", which the sheet's own numbers may show.
                for (const QString& root : {ToQString(cells[1]), ToQString(cells[2])})
                    if (root.size() > 2) roots << root;
                kinds << ToQString(cells[3]);
                if (row.diagnosis && !lab::DiagnosisSentence(*row.diagnosis, CurrentFormatSettings).empty())
                    sentences << Flat(ToQString(lab::DiagnosisSentence(*row.diagnosis, CurrentFormatSettings)));
            }
        QVERIFY(roots.size() >= 6);

        QTemporaryDir folder;
        for (const auto print : {lab::SheetPrint::Students, lab::SheetPrint::Key}) {
            const bool key = print == lab::SheetPrint::Key;
            const QString pdf = folder.filePath(key ? "key.pdf" : "students.pdf");
            {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                lab.Worksheet()->PrintTo(printer, print);
            }
            const QStringList pages = PdfText(pdf).split('\f', Qt::SkipEmptyParts);
            const QString flat = Flat(pages.join(' '));
            QVERIFY2(!pages.isEmpty() && !flat.isEmpty(), qPrintable(pdf));
            // Portrait A4 (595 × 842 pt).
            const QString info = PdfText(pdf, {QStringLiteral("-bbox")});
            QVERIFY2(info.contains(QRegularExpression(
                         R"(<page width="595\.\d*" height="841\.\d*|<page width="595\.\d*" height="842)")),
                     qPrintable(info.left(400)));
            // Every case once, in order, whole on its page.
            QStringList headings;
            const QRegularExpression heading(LabText("worksheet_case") + QStringLiteral(" (\\d+)"));
            for (const QString& page : pages)
                for (auto it = heading.globalMatch(page); it.hasNext();) headings << it.next().captured(1);
            QCOMPARE(headings, (QStringList{"1", "2", "3", "4"}));
            for (const QString& line : bad) QVERIFY2(!flat.contains(line), qPrintable(line));
            QVERIFY(!flat.contains(LabText("worksheet_bad_case")));
            if (!key) {
                QVERIFY2(pages.size() < 4, qPrintable(QString::number(pages.size())));
                const QString last = ToQString(sheet.cases[0].parts[2].fields.back().label);
                for (const QString& page : pages) QCOMPARE(page.count(last), page.count(heading));
                QVERIFY(flat.contains(ToQString(sheet.name_line).section(':', 0, 0) + ':'));
                QCOMPARE(flat.count(Flat(LabText("worksheet_question"))), 4);
                QVERIFY(!flat.contains(Flat(LabText("worksheet_answers"))));
                for (const QString& root : roots) QVERIFY2(!flat.contains(Flat(root)), qPrintable(root));
                for (const QString& kind : kinds) QVERIFY2(!flat.contains(Flat(kind)), qPrintable(kind));
                // No word under 10 pt: its box's height is Liberation Sans's
                // ascent to descent, 1.117 of its size.
                const QRegularExpression word(R"re(<word [^>]*yMin="([\d.]+)"[^>]*yMax="([\d.]+)")re");
                int words = 0;
                for (auto it = word.globalMatch(info); it.hasNext(); ++words) {
                    const auto match = it.next();
                    const double size = (match.captured(2).toDouble() - match.captured(1).toDouble()) / 1.117;
                    QVERIFY2(size >= 10, qPrintable(match.captured(0)));
                }
                QVERIFY(words > 40);
            } else {
                QVERIFY(flat.contains(Flat(LabText("worksheet_answers"))));
                // The roots whole, on one line each; the kinds' words, which wrap.
                for (const QString& root : roots) QVERIFY2(flat.contains(Flat(root)), qPrintable(root));
                const QStringList words = flat.split(' ');
                for (const QString& kind : kinds)
                    for (const QString& part : Flat(kind).split(' '))
                        QVERIFY2(words.contains(part), qPrintable(part + " of " + kind + " in " + flat));
                for (const QString& sentence : sentences) QVERIFY2(flat.contains(sentence), qPrintable(sentence));
            }
        }
    }

    // A drawn case's line prints its texts and its comparison in its format,
    // and the key pictures it in that format; a typed case as before.
    void drawnCasePrintsInItsFormat() {
        const std::uint64_t number = lab::CaseNumber(lab::Trap::Cancellation, lab::Format::Half, lab::SessionSeed(3));
        const lab::DrawnCase drawn = *lab::DrawNumbered(number);
        LabWindow lab(app_, nullptr);
        lab.Worksheet()->Cases()->setPlainText(QStringLiteral("seed:%1\n1; -3; 2").arg(number));
        const lab::Worksheet sheet = lab.Worksheet()->Sheet();
        QCOMPARE(sheet.cases.size(), std::size_t{2});
        const lab::SheetCase &seeded = sheet.cases[0], &typed = sheet.cases[1];
        QCOMPARE(seeded.coefficients.format, std::optional(lab::Format::Half));
        const auto texts = lab::TypedTexts(drawn, CurrentFormatSettings);
        QCOMPARE(seeded.coefficients.a, texts[0]);
        QCOMPARE(seeded.coefficients.b, texts[1]);
        QCOMPARE(seeded.coefficients.c, texts[2]);

        const auto picture = [](const lab::LabCase& line, std::optional<lab::Format> format) {
            return QByteArray::fromStdString(
                lab::PlotSvg(lab::PlotTyped(line.a, line.b, line.c, 1, CurrentFormatSettings, format).plot));
        };
        const QByteArray in_half = WorksheetCasePicture(seeded, lab::SheetPrint::Key);
        QCOMPARE(in_half, picture(seeded.coefficients, lab::Format::Half));
        QVERIFY(in_half != picture(seeded.coefficients, std::nullopt));
        QCOMPARE(WorksheetCasePicture(typed, lab::SheetPrint::Key), picture(typed.coefficients, std::nullopt));
        for (const lab::SheetCase& printed : sheet.cases)
            QVERIFY(WorksheetCasePicture(printed, lab::SheetPrint::Students).isEmpty());

        QTemporaryDir folder;
        // Both prints say what the drawn case shows and in which format.
        const QString about = ToQString(seeded.parts.front().text);
        QVERIFY(about.contains(QStringLiteral("binary16")));
        for (const lab::SheetPrint print : {lab::SheetPrint::Students, lab::SheetPrint::Key}) {
            const QString sheet_pdf = folder.filePath(QStringLiteral("sheet-%1.pdf").arg(int(print)));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(sheet_pdf);
            lab.Worksheet()->PrintTo(printer, print);
        }
        for (const int print : {int(lab::SheetPrint::Students), int(lab::SheetPrint::Key)}) {
            const QString text = Flat(PdfText(folder.filePath(QStringLiteral("sheet-%1.pdf").arg(print))));
            QVERIFY2(text.contains(Flat(about)), qPrintable(text));
        }
        const QString pdf = folder.filePath("key.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            lab.Worksheet()->PrintTo(printer, lab::SheetPrint::Key);
        }
        const QString flat = Flat(PdfText(pdf));
        QVERIFY2(flat.contains(Flat(LabText("worksheet_case") + QStringLiteral(" 2"))), qPrintable(flat));
        for (const auto& text : lab::TypedTexts(drawn, CurrentFormatSettings))
            QVERIFY2(flat.contains(Flat(ToQString(text))), qPrintable(flat));
        // The half precision rows' roots, which the program's own has not.
        int roots = 0;
        for (const auto& row : seeded.comparison.rows) {
            if (!row.in_format) continue;
            const auto cells = lab::ComparisonCells(row, CurrentFormatSettings);
            for (const QString& root : {ToQString(cells[1]), ToQString(cells[2])})
                if (root.size() > 2) {
                    QVERIFY2(flat.contains(Flat(root)), qPrintable(root));
                    ++roots;
                }
        }
        QVERIFY(roots >= 2);
    }

    // The list stays in the user's config folder for the next run.
    void keptAcrossRuns() {
        const QString text = QStringLiteral("1; -3; 2\nnic");
        QFile::remove(WorksheetWindow::File());
        {
            LabWindow lab(app_, nullptr);
            lab.Worksheet()->Cases()->setPlainText(text);
            const auto kept = [] {
                QFile file(WorksheetWindow::File());
                return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            };
            QTRY_COMPARE(kept(), text);
        }
        LabWindow again(app_, nullptr);
        // The lab's button opens the worksheet's window.
        again.show();
        again.WorksheetButton()->click();
        QVERIFY(QTest::qWaitForWindowExposed(again.Worksheet()));
        QCOMPARE(again.Worksheet()->Cases()->toPlainText(), text);
        QVERIFY(again.Worksheet()->Skipped()->text().contains(QStringLiteral("Řádek 2: nic")));
        QVERIFY(again.Worksheet()->PrintKeyButton()->isEnabled());
        QVERIFY(
            WorksheetWindow::File().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    }

private:
    TApplication& app_;
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<WorksheetPrintTest>(app);
}

#include "worksheet_print_test.moc"
