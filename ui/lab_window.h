// SPDX-License-Identifier: GPL-3.0-or-later
// The lab, a window of its own beside the main one: the ways of solving one
// equation side by side, and every step of a button's click. It opens only
// when asked for (Ctrl+L on the main window, --lab at start).
#pragma once

#include <QByteArray>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lab/cases/drawn_cases.h"
#include "lab/compare/compare.h"
#include "lab/texts/worksheet_print.h"
#include "ui/shell.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QTimer;
class QPushButton;
class QSvgWidget;
class QTabWidget;
class QTableWidget;

namespace kvadrat {

class LabWindow : public QWidget {
public:
    using Coefficients = std::array<std::u16string, 3>;  // a, b, c as typed

    // source gives the main window's coefficients each time "compare" is
    // pressed. With a parent the lab is still a window of its own, and ends
    // with it.
    LabWindow(Shell& shell, std::function<Coefficients()> source, QWidget* parent = nullptr);

    // Shows these coefficients and their comparison; the row selected stays.
    void Compare(const Coefficients& coefficients);
    // The main window's coefficients, compared afresh.
    void CompareFromSource();
    // Puts the window to the right of main, else to its left, where the
    // screen has room for it.
    void PlaceBeside(const QWidget& main);

    QLineEdit *EditA, *EditB, *EditC;
    QPushButton* CompareButton;
    std::vector<QPushButton*> ExampleButtons;  // GoldenCases' order
    // A case drawn to show the trap chosen (AllTraps' order) in the format
    // chosen; its number beside it, and typed back to draw it again.
    QComboBox* TrapChooser;
    QPushButton* DrawButton;
    QLineEdit* CaseNumberEdit;
    QLabel* CaseNumberLine;
    // The format the comparison is computed in: first the program's own,
    // then AllFormats() in their order; kept between runs.
    QComboBox* FormatChooser;
    // One row per row of the comparison, in its order.
    QTableWidget* ComparisonTable;
    // How the chosen format holds the coefficients, hidden for the program's own.
    QLabel* FormatLine;
    QLabel* TraceCaption;
    QCheckBox* TraceDetails;   // shows the trace's columns kept for a request
    QTableWidget* TraceTable;  // the selected row's steps
    // The selected row's picture, as the core writes it, beside the table;
    // PlotNote says why when there is none.
    QSvgWidget* PlotView;
    QLabel* PlotNote;
    QByteArray PlotDocument;
    QLabel* DiagnosisText;  // the selected row's diagnosis, hidden until there is one
    // Under the comparison: the trace's tab first, then the digits of the
    // textbook formula and of the stable one in every format for the
    // coefficients shown, a row each beside their picture.
    QTabWidget* LowerTabs;
    QLabel* PrecisionCaption;
    QTableWidget* PrecisionTable;
    QSvgWidget* PrecisionView;
    QByteArray PrecisionDocument;
    // The teacher's worksheet, in its own window that WorksheetButton opens:
    // its cases a line each, kept in the user's config folder; the lines
    // that are no case; its two prints.
    QPushButton* WorksheetButton;
    QWidget* WorksheetWindow;
    QPlainTextEdit* WorksheetCases;
    QLabel* WorksheetSkipped;
    QPushButton *PrintStudentsButton, *PrintKeyButton;

    // The worksheet of the cases typed, laid out now.
    lab::Worksheet Worksheet() const;
    // The worksheet's print on printer, as the print buttons give it after
    // their dialog.
    void PrintWorksheetTo(QPrinter& printer, lab::SheetPrint print) const;
    // Where the cases are kept between runs.
    static QString WorksheetFile();
    // Where the chosen format is kept, by its name; none for the program's own.
    static QString FormatFile();
    // The format chosen, none for the program's own comparison.
    std::optional<lab::Format> ChosenFormat() const;
    // A fresh case of the trap chosen in the format chosen, the program's
    // stored doubles for its own comparison; shown and compared.
    void DrawCase();
    // The case a number names, its trap and format chosen; false for a
    // number that names none.
    bool DrawNumbered(std::uint64_t number);

private:
    // The selected row's picture, diagnosis and trace.
    void ShowRow(int row);
    void ShowTrace(int row);
    void ShowPlot(int row);
    void ShowDiagnosis(int row);
    const lab::RootsRow* RowAt(int row) const;
    // The steps the row's diagnosis names, tinted and described in the trace.
    void MarkSteps(const lab::Diagnosis& diagnosis);
    void ScrollToNamedStep(int row);
    void WorksheetChanged();
    void FormatChosen();
    void KeepFormat();
    void ShowDrawn(const lab::DrawnCase& drawn);
    void ShowPrecision();
    void PrintWorksheetDialog(lab::SheetPrint print);

    struct ShownPlot {
        std::string document;
        std::u16string title, desc;
        bool none;
    };

    Shell& shell_;
    std::function<Coefficients()> source_;
    std::optional<lab::Comparison> comparison_;
    Coefficients coefficients_;
    std::map<int, ShownPlot> plots_;  // by the procedure whose reading it shows
    QTimer* worksheet_timer_;
    std::uint64_t draws_ = 0;  // the session's draws so far, for their seeds
};

}  // namespace kvadrat
