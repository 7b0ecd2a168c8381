// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lab_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "lab/cases/golden_cases.h"
#include "lab/compare/precision_line.h"
#include "lab/compare/row_view.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/pictures/precision_picture.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_text.h"
#include "solver/format_settings.h"
#include "ui/lab_parts.h"
#include "ui/qt_text.h"

namespace kvadrat {

namespace {

// The steps the core marks: light tints, so that the numbers read as well
// as on the other rows; a step marked twice takes its first mark's.
const QColor kCauseTint(0xff, 0xec, 0xb3), kCauseEdge(0xd9, 0x9a, 0x00);
const QColor kMagnifierTint(0xe3, 0xee, 0xfa), kFailedTint(0xfa, 0xdf, 0xdd);

QColor MarkTint(lab::StepMark mark) {
    switch (mark) {
        case lab::StepMark::Cause: return kCauseTint;
        case lab::StepMark::Magnifier: return kMagnifierTint;
        case lab::StepMark::Failed: break;
    }
    return kFailedTint;
}

QLineEdit* CoefficientBox(const QString& name, QHBoxLayout& row, QWidget* parent) {
    auto* label = new QLabel(name + QStringLiteral(" ="), parent);
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAccessibleName(name);
    label->setBuddy(box);
    row.addWidget(label);
    row.addWidget(box, 1);
    return box;
}

}  // namespace

LabWindow::LabWindow(Shell& shell, std::function<Coefficients()> source, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), source_(std::move(source)) {
    setObjectName(QStringLiteral("LabWindow"));
    setWindowTitle(LabString("title"));
    setAccessibleName(LabString("title"));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(LabString("title"), this);
    QFont title_font = title->font();
    title_font.setBold(true);
    if (title_font.pointSizeF() > 0) title_font.setPointSizeF(title_font.pointSizeF() * 1.3);
    title->setFont(title_font);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* intro = new QLabel(LabString("intro"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addLayout(MakeCoefficientsRow());
    layout->addWidget(MakeExamples());

    // The two tables share the height as the user drags the splitter; the
    // comparison's half holds the picture too. The trace and the digits in
    // every format share the lower half, a tab each.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    QWidget* comparison_part = MakeComparisonPart(splitter);
    lower_tabs_ = new QTabWidget(splitter);
    QWidget* trace_part = MakeTracePart(lower_tabs_);
    worksheet_ = new WorksheetWindow(shell_, this);
    connect(worksheet_button_, &QPushButton::clicked, worksheet_, &WorksheetWindow::Open);
    QWidget* precision_part = MakePrecisionPart(lower_tabs_);
    lower_tabs_->addTab(trace_part, LabString("trace_caption"));
    lower_tabs_->addTab(precision_part, LabString("precision_caption"));
    splitter->addWidget(comparison_part);
    splitter->addWidget(lower_tabs_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    connect(comparison_table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { Guarded(shell_, [this, row] { ShowRow(row); }); });

    // The arrows move through the methods, and their steps follow, from the start.
    comparison_table_->setFocus();
    auto* close_shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close_shortcut, &QShortcut::activated, this, &QWidget::close);

    // Room for the comparison, a complex pair's roots and the headings' longest
    // words included, beside the picture.
    resize(1320, 720);
}

// The coefficients are the main window's, shown here to read and copy; the
// worksheet's button opens its window.
QBoxLayout* LabWindow::MakeCoefficientsRow() {
    auto* row = new QHBoxLayout;
    edits_[0] = CoefficientBox(QStringLiteral("a"), *row, this);
    edits_[1] = CoefficientBox(QStringLiteral("b"), *row, this);
    edits_[2] = CoefficientBox(QStringLiteral("c"), *row, this);
    compare_button_ = new QPushButton(LabString("compare"), this);
    row->addWidget(compare_button_);
    worksheet_button_ = new QPushButton(LabString("worksheet") + QStringLiteral("\u2026"), this);
    row->addWidget(worksheet_button_);
    connect(compare_button_, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { CompareFromSource(); }); });
    return row;
}

// The examples, two to a row so that the window fits a small screen, and in
// their next place a case drawn for a trap in the format the comparison is
// in; its number draws it again, typed here or on a worksheet's line.
QGroupBox* LabWindow::MakeExamples() {
    auto* examples = new QGroupBox(LabString("examples"), this);
    auto* grid = new QGridLayout(examples);
    for (const lab::LabCase& golden : lab::GoldenCases()) {
        const Coefficients picked{golden.a, golden.b, golden.c};
        // What the example shows under its coefficients.
        auto* button = new QPushButton(ToQString(lab::ExampleLabel(golden) + u"\n" + golden.shows), examples);
        const int place = static_cast<int>(example_buttons_.size());
        grid->addWidget(button, place / 2, place % 2);
        example_buttons_.push_back(button);
        // An example made for a format is compared in it.
        const QString format = golden.format ? QString::fromUtf8(lab::Traits(*golden.format).name) : QString();
        connect(button, &QPushButton::clicked, this, [this, picked, format] {
            Guarded(shell_, [this, &picked, &format] {
                if (!format.isEmpty()) {
                    const QSignalBlocker quiet(format_chooser_);
                    format_chooser_->setCurrentIndex(format_chooser_->findData(format));
                }
                Compare(picked);
            });
        });
    }

    auto* draw_part = new QVBoxLayout;
    auto* draw_row = new QHBoxLayout;
    auto* trap_label = new QLabel(LabString("trap_choice") + u':', examples);
    trap_chooser_ = new QComboBox(examples);
    trap_chooser_->setAccessibleName(LabString("trap_choice"));
    trap_label->setBuddy(trap_chooser_);
    // Its longest trap need not widen the window beyond a small screen.
    trap_chooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    trap_chooser_->setMinimumContentsLength(12);
    for (const lab::Trap trap : lab::AllTraps())
        trap_chooser_->addItem(ToQString(lab::TrapLabel(trap)), QString::fromUtf8(lab::TrapName(trap)));
    draw_button_ = new QPushButton(LabString("draw"), examples);
    draw_row->addWidget(trap_label);
    draw_row->addWidget(trap_chooser_, 1);
    draw_row->addWidget(draw_button_);
    auto* number_row = new QHBoxLayout;
    auto* number_label = new QLabel(LabString("case_number") + u':', examples);
    case_number_edit_ = new QLineEdit(examples);
    case_number_edit_->setAccessibleName(LabString("case_number"));
    number_label->setBuddy(case_number_edit_);
    // Digits only, no more than the largest number has.
    const QString largest = QString::number(lab::kLargestCaseNumber);
    case_number_edit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(largest.size())), case_number_edit_));
    case_number_edit_->setMaximumWidth(
        case_number_edit_->fontMetrics().horizontalAdvance(largest + QStringLiteral("00")));
    case_number_line_ = new QLabel(examples);
    case_number_line_->setTextFormat(Qt::PlainText);
    case_number_line_->setWordWrap(true);
    // The teacher copies the worksheet's line from it.
    case_number_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    number_row->addWidget(number_label);
    number_row->addWidget(case_number_edit_);
    number_row->addWidget(case_number_line_, 1);
    draw_part->addLayout(draw_row);
    draw_part->addLayout(number_row);
    const int place = static_cast<int>(example_buttons_.size());
    grid->addLayout(draw_part, place / 2, place % 2, 1, 2 - place % 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(draw_button_, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { DrawCase(); }); });
    connect(case_number_edit_, &QLineEdit::returnPressed, this, [this] {
        Guarded(shell_, [this] {
            if (!DrawNumbered(case_number_edit_->text().toULongLong()))
                case_number_line_->setText(LabString("case_number_unknown"));
        });
    });
    return examples;
}

// The comparison's table under its caption and the format chooser, the
// selected row's picture beside it, and under both the line of the format's
// coefficients and the row's diagnosis.
QWidget* LabWindow::MakeComparisonPart(QWidget* parent) {
    auto* part = new QWidget(parent);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(LabString("comparison_caption"), part);
    comparison_table_ = MakeLabTable(lab::ComparisonColumns(), LabString("comparison_caption"), part);
    caption->setBuddy(comparison_table_);
    // The format beside the caption: the program's own comparison, else the
    // lab's in a format the student picks.
    auto* format_label = new QLabel(LabString("format_choice") + u':', part);
    format_chooser_ = new QComboBox(part);
    format_chooser_->setAccessibleName(LabString("format_choice"));
    format_label->setBuddy(format_chooser_);
    // Its labels say what each format holds: long, so its popup shows them
    // whole and it need not widen the window beyond a small screen.
    format_chooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    format_chooser_->setMinimumContentsLength(24);
    format_chooser_->addItem(LabString("format_program"), QString());
    for (const lab::Format format : lab::AllFormats())
        format_chooser_->addItem(ToQString(lab::FormatLabel(format)), QString::fromUtf8(lab::Traits(format).name));
    format_chooser_->view()->setMinimumWidth(format_chooser_->view()->sizeHintForColumn(0));
    {
        QFile kept(FormatFile());
        if (kept.open(QIODevice::ReadOnly)) {
            // A name this build does not know leaves the program's own.
            const int found = format_chooser_->findData(QString::fromUtf8(kept.readAll()).trimmed());
            format_chooser_->setCurrentIndex(std::max(0, found));
        }
    }
    connect(format_chooser_, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(shell_, [this] { FormatChosen(); }); });
    auto* heading = new QHBoxLayout;
    heading->addWidget(caption, 1);
    heading->addWidget(format_label);
    heading->addWidget(format_chooser_);
    layout->addLayout(heading);
    // The picture of the selected row beside the table; the core draws it.
    auto* table_row = new QHBoxLayout;
    table_row->addWidget(comparison_table_, 1);
    auto* plot_part = new QVBoxLayout;
    plot_view_ = new QSvgWidget(part);
    plot_view_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    // Small enough to leave the comparison every column at the default size;
    // it takes whatever room the comparison leaves.
    plot_view_->setMinimumSize(280, 158);
    plot_view_->setFocusPolicy(Qt::NoFocus);
    plot_note_ = new QLabel(part);
    plot_note_->setWordWrap(true);
    // The diagnosis of the selected row, the width of the window under its
    // table and picture, in the tint of the step it names as the cause.
    diagnosis_text_ = new QLabel(part);
    diagnosis_text_->setWordWrap(true);
    diagnosis_text_->setTextFormat(Qt::PlainText);
    diagnosis_text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diagnosis_text_->setStyleSheet(QStringLiteral("QLabel { color: #1a1a1a; background: %1; border-left: 4px solid %2; "
                                                  "padding: 6px 8px; }")
                                       .arg(kCauseTint.name(), kCauseEdge.name()));
    diagnosis_text_->hide();
    format_line_ = new QLabel(part);
    format_line_->setWordWrap(true);
    format_line_->setTextFormat(Qt::PlainText);
    format_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    format_line_->hide();
    plot_part->addWidget(plot_view_, 1);
    plot_part->addWidget(plot_note_);
    table_row->addLayout(plot_part, 0);
    layout->addLayout(table_row, 1);
    layout->addWidget(format_line_);
    layout->addWidget(diagnosis_text_);
    return part;
}

// The selected row's steps under their caption, the columns kept for a
// request behind a check box.
QWidget* LabWindow::MakeTracePart(QWidget* parent) {
    auto* part = new QWidget(parent);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    trace_caption_ = new QLabel(LabString("trace_caption"), part);
    trace_caption_->setWordWrap(true);
    trace_table_ = MakeLabTable(lab::TraceColumns(), LabString("trace_caption"), part);
    trace_caption_->setBuddy(trace_table_);
    trace_details_ = new QCheckBox(LabString("trace_details"), part);
    auto* heading = new QHBoxLayout;
    heading->addWidget(trace_caption_, 1);
    heading->addWidget(trace_details_);
    layout->addLayout(heading);
    connect(trace_details_, &QCheckBox::toggled, this, [this](bool shown) {
        Guarded(shell_, [this, shown] {
            ShowOnRequest(*trace_table_, lab::TraceColumns(), shown);
            FitColumns(*trace_table_);
        });
    });
    layout->addWidget(trace_table_);
    return part;
}

// The digits in every format: their table over their picture, at its own
// size, scrolled where the splitter leaves them too little room.
QWidget* LabWindow::MakePrecisionPart(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* part = new QWidget(scroll);
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    precision_caption_ = new QLabel(LabString("precision_caption"), part);
    precision_caption_->setWordWrap(true);
    std::vector<lab::LabColumn> columns;
    for (const auto& heading : lab::PrecisionHeadings()) columns.emplace_back(heading.c_str());
    precision_table_ = MakeLabTable(columns, LabString("precision_caption"), part);
    // As tall as its rows: the part scrolls, not the table.
    precision_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    precision_caption_->setBuddy(precision_table_);
    precision_view_ = new QSvgWidget(part);
    precision_view_->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    precision_view_->setFocusPolicy(Qt::NoFocus);
    precision_view_->setAccessibleName(LabString("precision_caption"));
    layout->addWidget(precision_caption_);
    layout->addWidget(precision_table_, 0, Qt::AlignLeft);
    layout->addWidget(precision_view_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    scroll->setWidget(part);
    return scroll;
}

QString LabWindow::FormatFile() { return KeptFile(QStringLiteral("lab_format.txt")); }

std::optional<lab::Format> LabWindow::ChosenFormat() const {
    return lab::FormatNamed(format_chooser_->currentData().toString().toStdString());
}

// The comparison shown computed afresh in the format chosen, which the next
// run starts with.
void LabWindow::FormatChosen() {
    KeepFormat();
    if (comparison_) Compare(coefficients_);
}

void LabWindow::KeepFormat() {
    const std::optional<lab::Format> format = ChosenFormat();
    if (format) Keep(FormatFile(), QByteArray::fromStdString(std::string(lab::Traits(*format).name)));
    else QFile::remove(FormatFile());
}

void LabWindow::DrawCase() {
    const lab::Format format = lab::FormatDrawnFor(ChosenFormat());
    const auto trap = lab::AllTraps()[static_cast<std::size_t>(std::max(0, trap_chooser_->currentIndex()))];
    ShowDrawn(lab::Draw(trap, format, lab::SessionSeed(draws_++)));
}

bool LabWindow::DrawNumbered(std::uint64_t number) {
    const std::optional<lab::DrawnCase> drawn = lab::DrawNumbered(number);
    if (!drawn) return false;
    ShowDrawn(*drawn);
    return true;
}

// The choosers set to the case's trap and format, quietly: the case is
// compared once, in its format.
void LabWindow::ShowDrawn(const lab::DrawnCase& drawn) {
    {
        const QSignalBlocker quiet_trap(trap_chooser_), quiet_format(format_chooser_);
        trap_chooser_->setCurrentIndex(trap_chooser_->findData(QString::fromUtf8(lab::TrapName(drawn.trap))));
        format_chooser_->setCurrentIndex(format_chooser_->findData(QString::fromUtf8(lab::Traits(drawn.format).name)));
    }
    KeepFormat();
    Compare(lab::TypedTexts(drawn, CurrentFormatSettings));
    const std::uint64_t number = lab::CaseNumber(drawn.trap, drawn.format, drawn.seed);
    case_number_edit_->setText(QString::number(number));
    case_number_line_->setText(ToQString(lab::CaseNumberText(number)));
}

void LabWindow::ShowPrecision() {
    const std::vector<lab::PrecisionPoint> line =
        lab::PrecisionLine(coefficients_[0], coefficients_[1], coefficients_[2], CurrentFormatSettings);
    // The equation it is of, as an example's button names one.
    precision_caption_->setText(LabString("precision_caption") + QStringLiteral(" \u2013 ") +
                                ToQString(lab::ExampleLabel({coefficients_[0], coefficients_[1], coefficients_[2]})));
    precision_table_->setRowCount(static_cast<int>(line.size()));
    for (int row = 0; row < precision_table_->rowCount(); ++row)
        FillRow(*precision_table_, row, lab::PrecisionCells(line[static_cast<std::size_t>(row)]));
    // Its short cells on a line each whatever its tab's room, hidden or not:
    // as wide and as tall as they are, the tab scrolls.
    precision_table_->resizeColumnsToContents();
    precision_table_->resizeRowsToContents();
    int width = 2 * precision_table_->frameWidth();
    for (int column = 0; column < precision_table_->columnCount(); ++column)
        width += precision_table_->columnWidth(column);
    precision_table_->setFixedSize(width, precision_table_->horizontalHeader()->sizeHint().height() +
                                              precision_table_->verticalHeader()->length() +
                                              2 * precision_table_->frameWidth());
    precision_document_ = QByteArray::fromStdString(lab::PrecisionSvg(line));
    precision_view_->load(precision_document_);
    precision_view_->setFixedSize(precision_view_->renderer()->defaultSize());
}

void LabWindow::Compare(const Coefficients& coefficients) {
    for (std::size_t k = 0; k < edits_.size(); ++k) {
        edits_[k]->setText(ToQString(coefficients[k]));
        edits_[k]->setCursorPosition(0);
    }
    // The number names a case in its format: another case or format is none.
    case_number_line_->clear();
    const int selected = std::max(0, comparison_table_->currentRow());
    comparison_ = lab::CompareFormulas(coefficients[0], coefficients[1], coefficients[2], CurrentFormatSettings, true,
                                       ChosenFormat());
    coefficients_ = coefficients;
    plots_.clear();

    // The table's own signals would show a trace of rows not yet filled.
    const QSignalBlocker quiet(comparison_table_);
    comparison_table_->setRowCount(static_cast<int>(comparison_->rows.size()));
    for (int row = 0; row < comparison_table_->rowCount(); ++row)
        FillRow(*comparison_table_, row,
                lab::ComparisonCells(comparison_->rows[static_cast<std::size_t>(row)], CurrentFormatSettings));
    comparison_table_->setCurrentCell(std::min(selected, comparison_table_->rowCount() - 1), 0);
    const QString held = ToQString(lab::FormatCoefficientsLine(*comparison_, CurrentFormatSettings));
    format_line_->setText(held);
    format_line_->setVisible(!held.isEmpty());
    ShowRow(comparison_table_->currentRow());
    // The picture's note changes the room the table has: fitted once that is
    // settled, the table gives what its columns leave over to the picture.
    comparison_table_->setMaximumWidth(QWIDGETSIZE_MAX);
    layout()->activate();
    FitColumns(*comparison_table_);
    int columns = 0;
    for (int column = 0; column < comparison_table_->columnCount(); ++column)
        if (!comparison_table_->isColumnHidden(column)) columns += comparison_table_->columnWidth(column);
    comparison_table_->setMaximumWidth(columns + 2 * comparison_table_->frameWidth() +
                                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, comparison_table_));
    ShowPrecision();
    // The comparison's new widths moved the room the trace has.
    ScrollToNamedStep(comparison_table_->currentRow());
}

void LabWindow::CompareFromSource() {
    if (source_) Compare(source_());
}

void LabWindow::ShowRow(int row) {
    // The trace last: what the comparison's half shows takes from its room,
    // and it scrolls to its marked step in the room left.
    ShowPlot(row);
    ShowDiagnosis(row);
    ShowTrace(row);
}

const lab::RootsRow* LabWindow::RowAt(int row) const {
    if (comparison_ && row >= 0 && row < static_cast<int>(comparison_->rows.size()))
        return &comparison_->rows[static_cast<std::size_t>(row)];
    return nullptr;
}

void LabWindow::ShowTrace(int row) {
    trace_table_->setRowCount(0);
    const lab::RootsRow* shown = RowAt(row);
    if (!shown || !shown->trace) {
        trace_caption_->setText(LabString("trace_caption") + QStringLiteral(" \u2013 ") + LabString("trace_hint"));
        return;
    }
    trace_caption_->setText(LabString("trace_caption") + QStringLiteral(" \u2013 ") +
                            comparison_table_->item(row, 0)->text());
    const auto& steps = shown->trace->steps;
    trace_table_->setRowCount(static_cast<int>(steps.size()));
    for (int number = 1; number <= static_cast<int>(steps.size()); ++number)
        FillRow(*trace_table_, number - 1,
                lab::TraceCells(steps[static_cast<std::size_t>(number - 1)], number, CurrentFormatSettings));
    MarkSteps(*shown);
    FitColumns(*trace_table_);
    // A trace without a marked step opens at its start.
    trace_table_->scrollToTop();
    ScrollToNamedStep(row);
}

void LabWindow::ScrollToNamedStep(int row) {
    const lab::RootsRow* shown = RowAt(row);
    if (!shown || !shown->trace || !shown->diagnosis || !shown->diagnosis->traced) return;
    // In sight: the cause, else the step that failed; once the trace's room
    // (its caption changed) and its scroll range (its rows grew) are settled.
    layout()->activate();
    trace_table_->doItemsLayout();
    const auto& named = shown->diagnosis->cause_step ? shown->diagnosis->cause_step : shown->diagnosis->failed_step;
    if (!named || *named < 1 || *named > trace_table_->rowCount()) return;
    // Centred where it can be; at the end, whole (the centring by rows stops
    // short of the last ones).
    QTableWidgetItem* step = trace_table_->item(*named - 1, 0);
    trace_table_->scrollToItem(step, QAbstractItemView::PositionAtCenter);
    trace_table_->scrollToItem(step, QAbstractItemView::EnsureVisible);
}

void LabWindow::MarkSteps(const lab::RootsRow& row) {
    for (const lab::MarkedStep& marked : lab::MarkedSteps(row)) {
        // A step marked twice (a rounding that also failed) carries both words.
        QStringList said;
        for (const lab::StepMark mark : marked.marks) said << LabString(lab::StepMarkTextKey(mark));
        const QColor tint = MarkTint(marked.marks.front());
        const QString mark = said.join(QStringLiteral(", "));
        for (int column = 0; column < trace_table_->columnCount(); ++column) {
            QTableWidgetItem* item = trace_table_->item(marked.step - 1, column);
            if (!item) continue;
            item->setBackground(tint);
            // Dark text on the light tint whatever the palette.
            item->setForeground(QColor(0x1a, 0x1a, 0x1a));
            item->setData(Qt::AccessibleDescriptionRole, mark);
            item->setToolTip(item->text() + QStringLiteral(" (") + mark + u')');
            if (column == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
    }
}

void LabWindow::ShowDiagnosis(int row) {
    const lab::RootsRow* shown = RowAt(row);
    const std::u16string sentence =
        shown && shown->diagnosis ? lab::DiagnosisSentence(*shown->diagnosis, CurrentFormatSettings) : u"";
    const bool said = !sentence.empty();
    diagnosis_text_->setText(ToQString(sentence));
    diagnosis_text_->setVisible(said);
}

void LabWindow::ShowPlot(int row) {
    if (!comparison_) return;
    // Whose reading of the coefficients the row's picture draws, as the core
    // decides: the comparison's own, or button 3's with a decimal point.
    const lab::RootsRow* shown_row = RowAt(row);
    const int procedure = shown_row ? lab::PictureProcedure(shown_row->method) : 1;
    auto found = plots_.find(procedure);
    if (found == plots_.end()) {
        const lab::Plot plot = procedure == 1 ? lab::PlotOfComparison(*comparison_, coefficients_[0], coefficients_[1],
                                                                      coefficients_[2], CurrentFormatSettings)
                                              : lab::PlotTyped(coefficients_[0], coefficients_[1], coefficients_[2],
                                                               procedure, CurrentFormatSettings, comparison_->format)
                                                    .plot;
        found = plots_
                    .emplace(procedure, ShownPlot{lab::PlotSvg(plot), plot.no_plot ? *plot.no_plot : plot.title,
                                                  plot.no_plot ? *plot.no_plot : plot.desc, plot.no_plot.has_value()})
                    .first;
    }
    const ShownPlot& shown = found->second;
    plot_document_ = QByteArray::fromStdString(shown.document);
    plot_view_->load(plot_document_);
    plot_view_->setVisible(!shown.none);
    plot_view_->setAccessibleName(ToQString(shown.title));
    plot_view_->setAccessibleDescription(ToQString(shown.desc));
    plot_view_->setToolTip(ToQString(shown.title));
    plot_note_->setText(shown.none ? ToQString(shown.title) : QString());
    plot_note_->setVisible(shown.none);
}

void LabWindow::PlaceBeside(const QWidget& main) {
    const QScreen* screen = main.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // No bigger than the screen leaves room for.
    resize(std::min(width(), room.width() * 9 / 10), std::min(height(), room.height() * 9 / 10));
    const QRect beside = main.frameGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();
    const int outer_width = width() + frame.width();
    const int top = std::clamp(beside.top(), room.top(), std::max(room.top(), room.bottom() - height()));
    if (beside.right() + 1 + outer_width <= room.right() + 1) move(beside.right() + 1, top);
    else if (beside.left() - outer_width >= room.left()) move(beside.left() - outer_width, top);
}

}  // namespace kvadrat
