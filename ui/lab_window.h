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
#include "ui/worksheet_window.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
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

    // Where the chosen format is kept, by its name; none for the program's own.
    static QString FormatFile();
    // The format chosen, none for the program's own comparison.
    std::optional<lab::Format> ChosenFormat() const;
    // A fresh case of the trap chosen in the format chosen (the core's for
    // the program's own comparison); shown and compared.
    void DrawCase();
    // The case a number names, its trap and format chosen; false for a
    // number that names none.
    bool DrawNumbered(std::uint64_t number);

    // The widgets the tests read and press, section by section.
    // The coefficients, shown to read and copy, and the buttons beside them.
    QLineEdit* EditA() const { return edits_[0]; }
    QLineEdit* EditB() const { return edits_[1]; }
    QLineEdit* EditC() const { return edits_[2]; }
    QPushButton* CompareButton() const { return compare_button_; }
    QPushButton* WorksheetButton() const { return worksheet_button_; }
    // GoldenCases' order.
    const std::vector<QPushButton*>& ExampleButtons() const { return example_buttons_; }
    // A case drawn to show the trap chosen (AllTraps' order) in the format
    // chosen; its number beside it, and typed back to draw it again.
    QComboBox* TrapChooser() const { return trap_chooser_; }
    QPushButton* DrawButton() const { return draw_button_; }
    QLineEdit* CaseNumberEdit() const { return case_number_edit_; }
    QLabel* CaseNumberLine() const { return case_number_line_; }
    // The format the comparison is computed in: first the program's own,
    // then AllFormats() in their order; kept between runs.
    QComboBox* FormatChooser() const { return format_chooser_; }
    // One row per row of the comparison, in its order.
    QTableWidget* ComparisonTable() const { return comparison_table_; }
    // How the chosen format holds the coefficients, hidden for the program's own.
    QLabel* FormatLine() const { return format_line_; }
    // The selected row's picture, as the core writes it, beside the table;
    // PlotNote says why when there is none.
    QSvgWidget* PlotView() const { return plot_view_; }
    QLabel* PlotNote() const { return plot_note_; }
    const QByteArray& PlotDocument() const { return plot_document_; }
    QLabel* DiagnosisText() const { return diagnosis_text_; }  // hidden until there is one
    // Under the comparison: the trace's tab first, then the digits of the
    // textbook formula and of the stable one in every format for the
    // coefficients shown, a row each beside their picture.
    QTabWidget* LowerTabs() const { return lower_tabs_; }
    QLabel* TraceCaption() const { return trace_caption_; }
    QCheckBox* TraceDetails() const { return trace_details_; }  // the trace's columns kept for a request
    QTableWidget* TraceTable() const { return trace_table_; }   // the selected row's steps
    QLabel* PrecisionCaption() const { return precision_caption_; }
    QTableWidget* PrecisionTable() const { return precision_table_; }
    QSvgWidget* PrecisionView() const { return precision_view_; }
    const QByteArray& PrecisionDocument() const { return precision_document_; }
    // The teacher's worksheet, which WorksheetButton opens.
    WorksheetWindow* Worksheet() const { return worksheet_; }

private:
    // The sections, each built in the order their widgets take the focus.
    QBoxLayout* MakeCoefficientsRow();
    QGroupBox* MakeExamples();
    QWidget* MakeComparisonPart(QWidget* parent);
    QWidget* MakeTracePart(QWidget* parent);
    QWidget* MakePrecisionPart(QWidget* parent);

    // The selected row's picture, diagnosis and trace.
    void ShowRow(int row);
    void ShowTrace(int row);
    void ShowPlot(int row);
    void ShowDiagnosis(int row);
    const lab::RootsRow* RowAt(int row) const;
    // The steps the core marks in the row's trace, tinted and described.
    void MarkSteps(const lab::RootsRow& row);
    void ScrollToNamedStep(int row);
    void FormatChosen();
    void KeepFormat();
    void ShowDrawn(const lab::DrawnCase& drawn);
    void ShowPrecision();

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
    std::uint64_t draws_ = 0;         // the session's draws so far, for their seeds

    std::array<QLineEdit*, 3> edits_{};
    QPushButton *compare_button_ = nullptr, *worksheet_button_ = nullptr;
    std::vector<QPushButton*> example_buttons_;
    QComboBox* trap_chooser_ = nullptr;
    QPushButton* draw_button_ = nullptr;
    QLineEdit* case_number_edit_ = nullptr;
    QLabel* case_number_line_ = nullptr;
    QComboBox* format_chooser_ = nullptr;
    QTableWidget* comparison_table_ = nullptr;
    QLabel *format_line_ = nullptr, *plot_note_ = nullptr, *diagnosis_text_ = nullptr;
    QSvgWidget* plot_view_ = nullptr;
    QByteArray plot_document_;
    QTabWidget* lower_tabs_ = nullptr;
    QLabel* trace_caption_ = nullptr;
    QCheckBox* trace_details_ = nullptr;
    QTableWidget* trace_table_ = nullptr;
    QLabel* precision_caption_ = nullptr;
    QTableWidget* precision_table_ = nullptr;
    QSvgWidget* precision_view_ = nullptr;
    QByteArray precision_document_;
    WorksheetWindow* worksheet_ = nullptr;
};

}  // namespace kvadrat
