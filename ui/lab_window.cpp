// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lab_window.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "lab/compare/precision_line.h"
#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/texts/lab_text.h"
#include "lab/texts/precision_text.h"
#include "solver/format_settings.h"
#include "ui/qt_text.h"
#include "ui/worksheet_print.h"

namespace kvadrat {

namespace {

// The steps a diagnosis names: light tints, so that the numbers read as well
// as on the other rows.
const QColor kCauseTint(0xff, 0xec, 0xb3), kCauseEdge(0xd9, 0x9a, 0x00);
const QColor kMagnifierTint(0xe3, 0xee, 0xfa), kFailedTint(0xfa, 0xdf, 0xdd);

// Every word the lab shows comes from the lab, the same as the page's.
QString Text(const char* key) {
    static const std::map<std::string, std::u16string> texts = [] {
        std::map<std::string, std::u16string> by_key;
        for (auto& [name, text] : lab::LabTexts()) by_key.emplace(std::move(name), std::move(text));
        return by_key;
    }();
    const auto found = texts.find(key);
    return found == texts.end() ? QString::fromLatin1(key) : ToQString(found->second);
}

// The columns the lab keeps for a request, shown or hidden.
void ShowOnRequest(QTableWidget& table, const std::vector<lab::LabColumn>& columns, bool shown) {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        if (columns[static_cast<std::size_t>(column)].on_request) table.setColumnHidden(column, !shown);
}

QTableWidget* MakeTable(const std::vector<lab::LabColumn>& columns, const QString& name, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    QStringList headers;
    for (const auto& column : columns) headers << ToQString(column.heading);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrows move inside it.
    table->setTabKeyNavigation(false);
    table->setWordWrap(true);
    table->setAccessibleName(name);
    // The headings wrap as the cells do, so that a narrowed column keeps its
    // whole heading.
    table->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment::fromInt(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    ShowOnRequest(*table, columns, false);
    return table;
}

void FillRow(QTableWidget& table, int row, const std::vector<std::u16string>& cells) {
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        auto* item = new QTableWidgetItem(ToQString(cells[static_cast<std::size_t>(column)]));
        // A cell cut short by its column still reads whole in its hint.
        item->setToolTip(item->text());
        table.setItem(row, column, item);
    }
}

// The widest word of a text, where a column may wrap it; a cell's second
// line starts a word too. The no-break spaces in a number hold it together.
int WidestWord(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Columns fit their texts, none wider than a third of the view. Where they
// are wider than the view together, those with words to wrap give up their
// room in proportion to what they can spare, down to their widest word, so
// that every column stays in sight and no number is cut. Rows and the
// heading grow to hold what wraps.
void FitColumns(QTableWidget& table) {
    table.resizeColumnsToContents();
    // The room beside the scroll bar up and down, which the grown rows may bring.
    const int room = table.maximumViewportSize().width() -
                     table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table.verticalScrollBar());
    const int widest = std::max(120, room / 3);
    const int count = table.columnCount();
    std::vector<int> widths(static_cast<std::size_t>(count)), spare(widths.size());
    const QFontMetrics cells(table.font()), heads(table.horizontalHeader()->font());
    // What a cell needs beside its text: the margins resizeColumnsToContents counts.
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) * 2 + 8;
    int total = 0, spares = 0;
    for (int column = 0; column < count; ++column) {
        if (table.isColumnHidden(column)) continue;
        const auto k = static_cast<std::size_t>(column);
        widths[k] = std::min(table.columnWidth(column), widest);
        int least = WidestWord(heads, table.horizontalHeaderItem(column)->text());
        for (int row = 0; row < table.rowCount(); ++row)
            if (const auto* item = table.item(row, column)) least = std::max(least, WidestWord(cells, item->text()));
        spare[k] = std::max(0, widths[k] - std::min(widths[k], least + margin));
        total += widths[k];
        spares += spare[k];
    }
    const int excess = std::min(spares, total - room);
    for (int column = 0; column < count; ++column) {
        if (table.isColumnHidden(column)) continue;
        const auto k = static_cast<std::size_t>(column);
        // Rounded up, so that the columns end inside the view.
        const int give =
            excess > 0 ? static_cast<int>((static_cast<long long>(excess) * spare[k] + spares - 1) / spares) : 0;
        table.setColumnWidth(column, widths[k] - std::min(give, spare[k]));
    }
    table.resizeRowsToContents();
    // The heading's height for its wrapped texts.
    int tallest = 0;
    for (int column = 0; column < count; ++column)
        if (!table.isColumnHidden(column))
            tallest = std::max(tallest, heads
                                            .boundingRect(QRect(0, 0, table.columnWidth(column) - margin, 1 << 16),
                                                          Qt::TextWordWrap, table.horizontalHeaderItem(column)->text())
                                            .height());
    table.horizontalHeader()->setFixedHeight(tallest + margin);
}

// Written whole or not at all, its folder made first.
void Keep(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile saved(file);
    if (saved.open(QIODevice::WriteOnly)) {
        saved.write(bytes);
        saved.commit();
    }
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
    setWindowTitle(Text("title"));
    setAccessibleName(Text("title"));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(Text("title"), this);
    QFont title_font = title->font();
    title_font.setBold(true);
    if (title_font.pointSizeF() > 0) title_font.setPointSizeF(title_font.pointSizeF() * 1.3);
    title->setFont(title_font);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* intro = new QLabel(Text("intro"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The coefficients are the main window's, shown here to read and copy.
    auto* coefficients = new QHBoxLayout;
    EditA = CoefficientBox(QStringLiteral("a"), *coefficients, this);
    EditB = CoefficientBox(QStringLiteral("b"), *coefficients, this);
    EditC = CoefficientBox(QStringLiteral("c"), *coefficients, this);
    CompareButton = new QPushButton(Text("compare"), this);
    coefficients->addWidget(CompareButton);
    WorksheetButton = new QPushButton(Text("worksheet") + QStringLiteral("\u2026"), this);
    coefficients->addWidget(WorksheetButton);
    layout->addLayout(coefficients);
    connect(CompareButton, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { CompareFromSource(); }); });

    auto* examples = new QGroupBox(Text("examples"), this);
    // Two to a row, so that the window fits a small screen.
    auto* example_grid = new QGridLayout(examples);
    for (const lab::LabCase& golden : lab::GoldenCases()) {
        const Coefficients picked{golden.a, golden.b, golden.c};
        // What the example shows under its coefficients.
        auto* button = new QPushButton(ToQString(lab::ExampleLabel(golden) + u"\n" + golden.shows), examples);
        const int place = static_cast<int>(ExampleButtons.size());
        example_grid->addWidget(button, place / 2, place % 2);
        ExampleButtons.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, picked] { Guarded(shell_, [this, &picked] { Compare(picked); }); });
    }
    // A case drawn for a trap in the format the comparison is in, in the
    // examples' next place; its number draws it again, typed here or on a
    // worksheet's line.
    auto* draw_part = new QVBoxLayout;
    auto* draw_row = new QHBoxLayout;
    auto* trap_label = new QLabel(Text("trap_choice") + u':', examples);
    TrapChooser = new QComboBox(examples);
    TrapChooser->setAccessibleName(Text("trap_choice"));
    trap_label->setBuddy(TrapChooser);
    // Its longest trap need not widen the window beyond a small screen.
    TrapChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TrapChooser->setMinimumContentsLength(12);
    for (const lab::Trap trap : lab::AllTraps())
        TrapChooser->addItem(ToQString(lab::TrapLabel(trap)), QString::fromUtf8(lab::TrapName(trap)));
    DrawButton = new QPushButton(Text("draw"), examples);
    draw_row->addWidget(trap_label);
    draw_row->addWidget(TrapChooser, 1);
    draw_row->addWidget(DrawButton);
    auto* number_row = new QHBoxLayout;
    auto* number_label = new QLabel(Text("case_number") + u':', examples);
    CaseNumberEdit = new QLineEdit(examples);
    CaseNumberEdit->setAccessibleName(Text("case_number"));
    number_label->setBuddy(CaseNumberEdit);
    // Digits only, no more than the largest number has.
    const QString largest = QString::number(lab::kLargestCaseNumber);
    CaseNumberEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(largest.size())), CaseNumberEdit));
    CaseNumberEdit->setMaximumWidth(CaseNumberEdit->fontMetrics().horizontalAdvance(largest + QStringLiteral("00")));
    CaseNumberLine = new QLabel(examples);
    CaseNumberLine->setTextFormat(Qt::PlainText);
    CaseNumberLine->setWordWrap(true);
    // The teacher copies the worksheet's line from it.
    CaseNumberLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    number_row->addWidget(number_label);
    number_row->addWidget(CaseNumberEdit);
    number_row->addWidget(CaseNumberLine, 1);
    draw_part->addLayout(draw_row);
    draw_part->addLayout(number_row);
    const int place = static_cast<int>(ExampleButtons.size());
    example_grid->addLayout(draw_part, place / 2, place % 2, 1, 2 - place % 2);
    example_grid->setColumnStretch(0, 1);
    example_grid->setColumnStretch(1, 1);
    layout->addWidget(examples);

    connect(DrawButton, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { DrawCase(); }); });
    connect(CaseNumberEdit, &QLineEdit::returnPressed, this, [this] {
        Guarded(shell_, [this] {
            if (!DrawNumbered(CaseNumberEdit->text().toULongLong()))
                CaseNumberLine->setText(Text("case_number_unknown"));
        });
    });

    // The two tables share the height as the user drags the splitter; the
    // comparison's half holds the picture too.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    auto* comparison_part = new QWidget(splitter);
    auto* comparison_layout = new QVBoxLayout(comparison_part);
    comparison_layout->setContentsMargins(0, 0, 0, 0);
    auto* comparison_caption = new QLabel(Text("comparison_caption"), comparison_part);
    ComparisonTable = MakeTable(lab::ComparisonColumns(), Text("comparison_caption"), comparison_part);
    comparison_caption->setBuddy(ComparisonTable);
    // The format beside the caption: the program's own comparison, else the
    // lab's in a format the student picks.
    auto* format_label = new QLabel(Text("format_choice") + u':', comparison_part);
    FormatChooser = new QComboBox(comparison_part);
    FormatChooser->setAccessibleName(Text("format_choice"));
    format_label->setBuddy(FormatChooser);
    FormatChooser->addItem(Text("format_program"), QString());
    for (const lab::Format format : lab::AllFormats())
        FormatChooser->addItem(ToQString(lab::FormatLabel(format)), QString::fromUtf8(lab::Traits(format).name));
    {
        QFile kept(FormatFile());
        if (kept.open(QIODevice::ReadOnly)) {
            // A name this build does not know leaves the program's own.
            const int found = FormatChooser->findData(QString::fromUtf8(kept.readAll()).trimmed());
            FormatChooser->setCurrentIndex(std::max(0, found));
        }
    }
    connect(FormatChooser, &QComboBox::currentIndexChanged, this,
            [this] { Guarded(shell_, [this] { FormatChosen(); }); });
    auto* comparison_heading = new QHBoxLayout;
    comparison_heading->addWidget(comparison_caption, 1);
    comparison_heading->addWidget(format_label);
    comparison_heading->addWidget(FormatChooser);
    comparison_layout->addLayout(comparison_heading);
    // The picture of the selected row beside the table; the core draws it.
    auto* comparison_row = new QHBoxLayout;
    comparison_row->addWidget(ComparisonTable, 1);
    auto* plot_part = new QVBoxLayout;
    PlotView = new QSvgWidget(comparison_part);
    PlotView->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    // Small enough to leave the comparison every column at the default size;
    // it takes whatever room the comparison leaves.
    PlotView->setMinimumSize(280, 158);
    PlotView->setFocusPolicy(Qt::NoFocus);
    PlotNote = new QLabel(comparison_part);
    PlotNote->setWordWrap(true);
    // The diagnosis of the selected row, the width of the window under its
    // table and picture, in the tint of the step it names as the cause.
    DiagnosisText = new QLabel(comparison_part);
    DiagnosisText->setWordWrap(true);
    DiagnosisText->setTextFormat(Qt::PlainText);
    DiagnosisText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DiagnosisText->setStyleSheet(QStringLiteral("QLabel { color: #1a1a1a; background: %1; border-left: 4px solid %2; "
                                                "padding: 6px 8px; }")
                                     .arg(kCauseTint.name(), kCauseEdge.name()));
    DiagnosisText->hide();
    FormatLine = new QLabel(comparison_part);
    FormatLine->setWordWrap(true);
    FormatLine->setTextFormat(Qt::PlainText);
    FormatLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FormatLine->hide();
    plot_part->addWidget(PlotView, 1);
    plot_part->addWidget(PlotNote);
    comparison_row->addLayout(plot_part, 0);
    comparison_layout->addLayout(comparison_row, 1);
    comparison_layout->addWidget(FormatLine);
    comparison_layout->addWidget(DiagnosisText);
    // The trace and the digits in every format share the lower half, a tab each.
    LowerTabs = new QTabWidget(splitter);
    auto* trace_part = new QWidget(LowerTabs);
    auto* trace_layout = new QVBoxLayout(trace_part);
    trace_layout->setContentsMargins(0, 0, 0, 0);
    TraceCaption = new QLabel(Text("trace_caption"), trace_part);
    TraceCaption->setWordWrap(true);
    TraceTable = MakeTable(lab::TraceColumns(), Text("trace_caption"), trace_part);
    TraceCaption->setBuddy(TraceTable);
    TraceDetails = new QCheckBox(Text("trace_details"), trace_part);
    auto* trace_heading = new QHBoxLayout;
    trace_heading->addWidget(TraceCaption, 1);
    trace_heading->addWidget(TraceDetails);
    trace_layout->addLayout(trace_heading);
    connect(TraceDetails, &QCheckBox::toggled, this, [this](bool shown) {
        Guarded(shell_, [this, shown] {
            ShowOnRequest(*TraceTable, lab::TraceColumns(), shown);
            FitColumns(*TraceTable);
        });
    });
    trace_layout->addWidget(TraceTable);
    // The worksheet in a window of its own, so that the comparison and the
    // trace keep their room: the teacher's cases, the lines that are none,
    // and the two prints, the students' sheets and the key.
    WorksheetWindow = new QWidget(this, Qt::Window);
    WorksheetWindow->setWindowTitle(Text("worksheet"));
    auto* worksheet_layout = new QVBoxLayout(WorksheetWindow);
    auto* cases_label = new QLabel(Text("worksheet_cases"), WorksheetWindow);
    WorksheetCases = new QPlainTextEdit(WorksheetWindow);
    WorksheetCases->setAccessibleName(Text("worksheet_cases"));
    WorksheetCases->setTabChangesFocus(true);
    cases_label->setBuddy(WorksheetCases);
    WorksheetSkipped = new QLabel(WorksheetWindow);
    WorksheetSkipped->setWordWrap(true);
    WorksheetSkipped->setTextFormat(Qt::PlainText);
    WorksheetSkipped->hide();
    PrintStudentsButton = new QPushButton(Text("worksheet_print"), WorksheetWindow);
    PrintKeyButton = new QPushButton(Text("worksheet_print_key"), WorksheetWindow);
    auto* print_row = new QHBoxLayout;
    print_row->addWidget(PrintStudentsButton);
    print_row->addWidget(PrintKeyButton);
    print_row->addStretch(1);
    worksheet_layout->addWidget(cases_label);
    worksheet_layout->addWidget(WorksheetCases, 1);
    worksheet_layout->addWidget(WorksheetSkipped);
    worksheet_layout->addLayout(print_row);
    WorksheetWindow->resize(640, 420);
    connect(WorksheetButton, &QPushButton::clicked, this, [this] {
        WorksheetWindow->show();
        WorksheetWindow->raise();
        WorksheetWindow->activateWindow();
    });
    {
        QFile kept(WorksheetFile());
        if (kept.open(QIODevice::ReadOnly)) WorksheetCases->setPlainText(QString::fromUtf8(kept.readAll()));
    }
    worksheet_timer_ = new QTimer(this);
    worksheet_timer_->setSingleShot(true);
    worksheet_timer_->setInterval(300);
    connect(worksheet_timer_, &QTimer::timeout, this, [this] { Guarded(shell_, [this] { WorksheetChanged(); }); });
    connect(WorksheetCases, &QPlainTextEdit::textChanged, worksheet_timer_, qOverload<>(&QTimer::start));
    connect(PrintStudentsButton, &QPushButton::clicked, this,
            [this] { Guarded(shell_, [this] { PrintWorksheetDialog(lab::SheetPrint::Students); }); });
    connect(PrintKeyButton, &QPushButton::clicked, this,
            [this] { Guarded(shell_, [this] { PrintWorksheetDialog(lab::SheetPrint::Key); }); });
    WorksheetChanged();

    // The digits in every format: their table over their picture, at its
    // own size, scrolled where the splitter leaves them too little room.
    auto* precision_scroll = new QScrollArea(LowerTabs);
    precision_scroll->setWidgetResizable(true);
    precision_scroll->setFrameShape(QFrame::NoFrame);
    auto* precision_part = new QWidget(precision_scroll);
    auto* precision_layout = new QVBoxLayout(precision_part);
    precision_layout->setContentsMargins(0, 0, 0, 0);
    PrecisionCaption = new QLabel(Text("precision_caption"), precision_part);
    PrecisionCaption->setWordWrap(true);
    std::vector<lab::LabColumn> precision_columns;
    for (const auto& heading : lab::PrecisionHeadings()) precision_columns.emplace_back(heading.c_str());
    PrecisionTable = MakeTable(precision_columns, Text("precision_caption"), precision_part);
    // As tall as its rows: the part scrolls, not the table.
    PrecisionTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PrecisionCaption->setBuddy(PrecisionTable);
    PrecisionView = new QSvgWidget(precision_part);
    PrecisionView->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    PrecisionView->setFocusPolicy(Qt::NoFocus);
    PrecisionView->setAccessibleName(Text("precision_caption"));
    precision_layout->addWidget(PrecisionCaption);
    precision_layout->addWidget(PrecisionTable, 0, Qt::AlignLeft);
    precision_layout->addWidget(PrecisionView, 0, Qt::AlignLeft);
    precision_layout->addStretch(1);
    precision_scroll->setWidget(precision_part);

    LowerTabs->addTab(trace_part, Text("trace_caption"));
    LowerTabs->addTab(precision_scroll, Text("precision_caption"));
    splitter->addWidget(comparison_part);
    splitter->addWidget(LowerTabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    connect(ComparisonTable, &QTableWidget::currentCellChanged, this,
            [this](int row) { Guarded(shell_, [this, row] { ShowRow(row); }); });

    // The arrows move through the methods, and their steps follow, from the start.
    ComparisonTable->setFocus();
    auto* close_shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close_shortcut, &QShortcut::activated, this, &QWidget::close);

    // Room for the comparison, a complex pair's roots and the headings' longest
    // words included, beside the picture.
    resize(1320, 720);
}

QString LabWindow::WorksheetFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/worksheet.txt");
}

lab::Worksheet LabWindow::Worksheet() const {
    return lab::LayOutWorksheet(WorksheetCases->toPlainText().toStdU16String(), CurrentFormatSettings);
}

// The lines that are no case listed; the list kept for the next run.
void LabWindow::WorksheetChanged() {
    worksheet_timer_->stop();
    const QString text = WorksheetCases->toPlainText();
    const lab::Worksheet sheet = lab::LayOutWorksheet(text.toStdU16String(), CurrentFormatSettings);
    QStringList skipped;
    if (!sheet.skipped.empty()) skipped << ToQString(sheet.skipped_caption);
    for (const auto& line : sheet.skipped) skipped << ToQString(line.text);
    WorksheetSkipped->setText(skipped.join(QLatin1Char('\n')));
    WorksheetSkipped->setVisible(!skipped.isEmpty());
    PrintStudentsButton->setEnabled(!sheet.cases.empty());
    PrintKeyButton->setEnabled(!sheet.cases.empty());
    if (text.isEmpty() && !QFile::exists(WorksheetFile())) return;
    Keep(WorksheetFile(), text.toUtf8());
}

QString LabWindow::FormatFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/lab_format.txt");
}

std::optional<lab::Format> LabWindow::ChosenFormat() const {
    return lab::FormatNamed(FormatChooser->currentData().toString().toStdString());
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
    // The program's own comparison stores doubles: its case is double's.
    const lab::Format format = ChosenFormat().value_or(lab::Format::Double);
    const auto trap = lab::AllTraps()[static_cast<std::size_t>(std::max(0, TrapChooser->currentIndex()))];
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
        const QSignalBlocker quiet_trap(TrapChooser), quiet_format(FormatChooser);
        TrapChooser->setCurrentIndex(TrapChooser->findData(QString::fromUtf8(lab::TrapName(drawn.trap))));
        FormatChooser->setCurrentIndex(FormatChooser->findData(QString::fromUtf8(lab::Traits(drawn.format).name)));
    }
    KeepFormat();
    Compare(lab::TypedTexts(drawn, CurrentFormatSettings));
    const std::uint64_t number = lab::CaseNumber(drawn.trap, drawn.format, drawn.seed);
    CaseNumberEdit->setText(QString::number(number));
    CaseNumberLine->setText(ToQString(lab::CaseNumberText(number)));
}

void LabWindow::ShowPrecision() {
    const std::vector<lab::PrecisionPoint> line =
        lab::PrecisionLine(coefficients_[0], coefficients_[1], coefficients_[2], CurrentFormatSettings);
    // The equation it is of, as an example's button names one.
    PrecisionCaption->setText(Text("precision_caption") + QStringLiteral(" \u2013 ") +
                              ToQString(lab::ExampleLabel({coefficients_[0], coefficients_[1], coefficients_[2]})));
    PrecisionTable->setRowCount(static_cast<int>(line.size()));
    for (int row = 0; row < PrecisionTable->rowCount(); ++row)
        FillRow(*PrecisionTable, row, lab::PrecisionCells(line[static_cast<std::size_t>(row)]));
    // Its short cells on a line each whatever its tab's room, hidden or not:
    // as wide and as tall as they are, the tab scrolls.
    PrecisionTable->resizeColumnsToContents();
    PrecisionTable->resizeRowsToContents();
    int width = 2 * PrecisionTable->frameWidth();
    for (int column = 0; column < PrecisionTable->columnCount(); ++column) width += PrecisionTable->columnWidth(column);
    PrecisionTable->setFixedSize(width, PrecisionTable->horizontalHeader()->sizeHint().height() +
                                            PrecisionTable->verticalHeader()->length() +
                                            2 * PrecisionTable->frameWidth());
    PrecisionDocument = QByteArray::fromStdString(lab::PrecisionSvg(line));
    PrecisionView->load(PrecisionDocument);
    PrecisionView->setFixedSize(PrecisionView->renderer()->defaultSize());
}

void LabWindow::PrintWorksheetTo(QPrinter& printer, lab::SheetPrint print) const {
    PrintWorksheet(printer, Worksheet(), print);
}

void LabWindow::PrintWorksheetDialog(lab::SheetPrint print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(print == lab::SheetPrint::Key ? Text("worksheet_print_key") : Text("worksheet_print"));
    if (dialog.exec() == QDialog::Accepted) PrintWorksheetTo(printer, print);
}

void LabWindow::Compare(const Coefficients& coefficients) {
    EditA->setText(ToQString(coefficients[0]));
    EditB->setText(ToQString(coefficients[1]));
    EditC->setText(ToQString(coefficients[2]));
    EditA->setCursorPosition(0);
    EditB->setCursorPosition(0);
    EditC->setCursorPosition(0);
    // The number names a case in its format: another case or format is none.
    CaseNumberLine->clear();
    const int selected = std::max(0, ComparisonTable->currentRow());
    comparison_ = lab::CompareFormulas(coefficients[0], coefficients[1], coefficients[2], CurrentFormatSettings, true,
                                       ChosenFormat());
    coefficients_ = coefficients;
    plots_.clear();

    // The table's own signals would show a trace of rows not yet filled.
    const QSignalBlocker quiet(ComparisonTable);
    ComparisonTable->setRowCount(static_cast<int>(comparison_->rows.size()));
    for (int row = 0; row < ComparisonTable->rowCount(); ++row)
        FillRow(*ComparisonTable, row,
                lab::ComparisonCells(comparison_->rows[static_cast<std::size_t>(row)], CurrentFormatSettings));
    ComparisonTable->setCurrentCell(std::min(selected, ComparisonTable->rowCount() - 1), 0);
    const QString held = ToQString(lab::FormatCoefficientsLine(*comparison_, CurrentFormatSettings));
    FormatLine->setText(held);
    FormatLine->setVisible(!held.isEmpty());
    ShowRow(ComparisonTable->currentRow());
    // The picture's note changes the room the table has: fitted once that is
    // settled, the table gives what its columns leave over to the picture.
    ComparisonTable->setMaximumWidth(QWIDGETSIZE_MAX);
    layout()->activate();
    FitColumns(*ComparisonTable);
    int columns = 0;
    for (int column = 0; column < ComparisonTable->columnCount(); ++column)
        if (!ComparisonTable->isColumnHidden(column)) columns += ComparisonTable->columnWidth(column);
    ComparisonTable->setMaximumWidth(columns + 2 * ComparisonTable->frameWidth() +
                                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ComparisonTable));
    ShowPrecision();
    // The comparison's new widths moved the room the trace has.
    ScrollToNamedStep(ComparisonTable->currentRow());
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
    TraceTable->setRowCount(0);
    const lab::RootsRow* shown = RowAt(row);
    if (!shown || !shown->trace) {
        TraceCaption->setText(Text("trace_caption") + QStringLiteral(" \u2013 ") + Text("trace_hint"));
        return;
    }
    TraceCaption->setText(Text("trace_caption") + QStringLiteral(" \u2013 ") + ComparisonTable->item(row, 0)->text());
    const auto& steps = shown->trace->steps;
    TraceTable->setRowCount(static_cast<int>(steps.size()));
    for (int number = 1; number <= static_cast<int>(steps.size()); ++number)
        FillRow(*TraceTable, number - 1,
                lab::TraceCells(steps[static_cast<std::size_t>(number - 1)], number, CurrentFormatSettings));
    if (shown->diagnosis) MarkSteps(*shown->diagnosis);
    FitColumns(*TraceTable);
    // A trace without a marked step opens at its start.
    TraceTable->scrollToTop();
    ScrollToNamedStep(row);
}

void LabWindow::ScrollToNamedStep(int row) {
    const lab::RootsRow* shown = RowAt(row);
    if (!shown || !shown->trace || !shown->diagnosis || !shown->diagnosis->traced) return;
    // In sight: the cause, else the step that failed; once the trace's room
    // (its caption changed) and its scroll range (its rows grew) are settled.
    layout()->activate();
    TraceTable->doItemsLayout();
    const auto& named = shown->diagnosis->cause_step ? shown->diagnosis->cause_step : shown->diagnosis->failed_step;
    if (!named || *named < 1 || *named > TraceTable->rowCount()) return;
    // Centred where it can be; at the end, whole (the centring by rows stops
    // short of the last ones).
    QTableWidgetItem* step = TraceTable->item(*named - 1, 0);
    TraceTable->scrollToItem(step, QAbstractItemView::PositionAtCenter);
    TraceTable->scrollToItem(step, QAbstractItemView::EnsureVisible);
}

void LabWindow::MarkSteps(const lab::Diagnosis& diagnosis) {
    // The formula free of cancellation numbers its steps without a trace.
    if (!diagnosis.traced) return;
    // A step named twice (a rounding that also failed) carries both words.
    std::map<int, QStringList> words;
    if (diagnosis.cause_step) words[*diagnosis.cause_step] << Text("cause_mark");
    if (diagnosis.magnifier_step) words[*diagnosis.magnifier_step] << Text("magnifier_mark");
    if (diagnosis.failed_step) words[*diagnosis.failed_step] << Text("failed_mark");
    for (const auto& [step, said] : words) {
        if (step < 1 || step > TraceTable->rowCount()) continue;
        const bool cause = diagnosis.cause_step == step;
        const QColor tint = cause ? kCauseTint : diagnosis.magnifier_step == step ? kMagnifierTint : kFailedTint;
        const QString mark = said.join(QStringLiteral(", "));
        for (int column = 0; column < TraceTable->columnCount(); ++column) {
            QTableWidgetItem* item = TraceTable->item(step - 1, column);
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
    DiagnosisText->setText(ToQString(sentence));
    DiagnosisText->setVisible(said);
}

void LabWindow::ShowPlot(int row) {
    if (!comparison_) return;
    // Button 3's row shows its own reading of the coefficients, with a
    // decimal point; the others the comparison's.
    const int procedure = row == static_cast<int>(lab::Method::Button3) ? 3 : 1;
    auto found = plots_.find(procedure);
    if (found == plots_.end()) {
        const lab::Plot plot = procedure == 3 ? lab::PlotTyped(coefficients_[0], coefficients_[1], coefficients_[2], 3,
                                                               CurrentFormatSettings, comparison_->format)
                                                    .plot
                                              : lab::PlotOfComparison(*comparison_, coefficients_[0], coefficients_[1],
                                                                      coefficients_[2], CurrentFormatSettings);
        found = plots_
                    .emplace(procedure, ShownPlot{lab::PlotSvg(plot), plot.no_plot ? *plot.no_plot : plot.title,
                                                  plot.no_plot ? *plot.no_plot : plot.desc, plot.no_plot.has_value()})
                    .first;
    }
    const ShownPlot& shown = found->second;
    PlotDocument = QByteArray::fromStdString(shown.document);
    PlotView->load(PlotDocument);
    PlotView->setVisible(!shown.none);
    PlotView->setAccessibleName(ToQString(shown.title));
    PlotView->setAccessibleDescription(ToQString(shown.desc));
    PlotView->setToolTip(ToQString(shown.title));
    PlotNote->setText(shown.none ? ToQString(shown.title) : QString());
    PlotNote->setVisible(shown.none);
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
