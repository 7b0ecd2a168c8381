// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lab_parts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <map>
#include <utility>

#include "ui/qt_text.h"

namespace kvadrat {

QString LabString(const char* key) {
    static const std::map<std::string, std::u16string> texts = [] {
        std::map<std::string, std::u16string> by_key;
        for (auto& [name, text] : lab::LabTexts()) by_key.emplace(std::move(name), std::move(text));
        return by_key;
    }();
    const auto found = texts.find(key);
    return found == texts.end() ? QString::fromLatin1(key) : ToQString(found->second);
}

namespace {

// The widest word of a text, where a column may wrap it; a cell's second
// line starts a word too, and so does what follows a zero-width space (a
// complex root's imaginary part). The no-break spaces in a number hold it
// together.
int WidestWord(const QFontMetrics& metrics, const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[ \n\u200B]"));
    int widest = 0;
    for (const QString& word : text.split(breaks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

}  // namespace

// The columns the lab keeps for a request, shown or hidden.
void ShowOnRequest(QTableWidget& table, const std::vector<lab::LabColumn>& columns, bool shown) {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        if (columns[static_cast<std::size_t>(column)].on_request) table.setColumnHidden(column, !shown);
}

QTableWidget* MakeLabTable(const std::vector<lab::LabColumn>& columns, const QString& name, QWidget* parent) {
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

QString KeptFile(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/' + name;
}

}  // namespace kvadrat
