// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/worksheet_print.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "lab/pictures/plot.h"
#include "lab/pictures/plot_request.h"
#include "lab/pictures/plot_svg.h"
#include "lab/texts/lab_text.h"
#include "solver/format_settings.h"
#include "ui/qt_text.h"

namespace kvadrat {
namespace {

QString Escaped(const std::u16string& text) {
    return ToQString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The comparison's table as the page prints it: x1 over x2 and their digits
// beside them, so that two complex roots fit a portrait sheet on one line
// each.
QString AnswersHtml(const lab::SheetCase& printed, const std::u16string& caption) {
    const auto row_html = [](const std::vector<std::u16string>& cells, const char* cell) {
        const auto at = [&](std::size_t k, const char* attributes) {
            return QStringLiteral("<%1 %2>%3</%1>")
                .arg(QLatin1String(cell), QLatin1String(attributes), k < cells.size() ? Escaped(cells[k]) : QString());
        };
        // The widths a portrait sheet has: a complex pair's root on one line.
        const char* root = "width=\"43%\" style=\"white-space: nowrap\"";
        return QStringLiteral("<tr>") + at(0, "rowspan=\"2\" width=\"21%\"") + at(1, root) +
               at(3, "rowspan=\"2\" width=\"15%\"") + at(4, "rowspan=\"2\" width=\"10%\"") + at(5, "width=\"11%\"") +
               QStringLiteral("</tr><tr>") + at(2, root) + at(6, "width=\"11%\"") + QStringLiteral("</tr>");
    };
    QString html =
        QStringLiteral("<p><b>%1</b></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">")
            .arg(Escaped(caption));
    std::vector<std::u16string> columns;
    for (const auto& column : lab::ComparisonColumns()) columns.push_back(column.heading);
    html += row_html(columns, "th");
    for (const auto& row : printed.comparison.rows)
        html += row_html(lab::ComparisonCells(row, CurrentFormatSettings), "td");
    return html + QStringLiteral("</table>");
}

// Text of 11 pt, the table's of 10 pt, nothing smaller; Liberation Sans's
// narrow digits, so that a complex pair's root keeps to its line.
constexpr double kTextPoints = 11, kTablePoints = 10;

std::unique_ptr<QTextDocument> Document(QPrinter& printer, const QString& html, double width) {
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(&printer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(kTextPoints);
    document->setDefaultFont(font);
    document->setDefaultStyleSheet(
        QStringLiteral("table, th, td { font-size: %1pt; } th { text-align: left; }").arg(kTablePoints));
    document->setHtml(html);
    document->setTextWidth(width);
    return document;
}

}  // namespace

QString WorksheetCaseHtml(const lab::SheetCase& printed, lab::SheetPrint print) {
    QString html = QStringLiteral("<h3>%1</h3>").arg(Escaped(printed.heading));
    for (const lab::SheetPart& part : printed.parts) {
        if (!lab::OnPrint(part.print, print)) continue;
        switch (part.kind) {
            case lab::SheetPartKind::Coefficients: {
                // A drawn case also says what it shows and in which format.
                if (!part.text.empty()) html += QStringLiteral("<p>%1</p>").arg(Escaped(part.text));
                QStringList fields;
                for (const auto& field : part.fields)
                    fields << Escaped(field.label) + QStringLiteral(" <tt>") + Escaped(field.value) +
                                  QStringLiteral("</tt>");
                html +=
                    QStringLiteral("<p>") + fields.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")) + QStringLiteral("</p>");
                break;
            }
            case lab::SheetPartKind::Question: html += QStringLiteral("<p>%1</p>").arg(Escaped(part.text)); break;
            case lab::SheetPartKind::Guesses:
                html += QStringLiteral("<p><b>%1</b></p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">")
                            .arg(Escaped(part.text));
                // A dotted line for each line of a guess.
                for (const auto& field : part.fields)
                    for (int line = 0; line < field.lines; ++line)
                        html += QStringLiteral(
                                    "<tr><td width=\"30%\">%1</td><td style=\"border-bottom: 1px dotted "
                                    "black\">&nbsp;</td></tr>")
                                    .arg(line == 0 ? Escaped(field.label) : QString());
                html += QStringLiteral("</table>");
                break;
            case lab::SheetPartKind::Answers: html += AnswersHtml(printed, part.text); break;
            case lab::SheetPartKind::Diagnoses:
                html += QStringLiteral("<ul>");
                for (const auto& field : part.fields)
                    html += QStringLiteral("<li><b>%1</b>: %2</li>").arg(Escaped(field.label), Escaped(field.value));
                html += QStringLiteral("</ul>");
                break;
            case lab::SheetPartKind::Picture:  // drawn under the text, by PrintWorksheet
                break;
        }
    }
    return html;
}

QByteArray WorksheetCasePicture(const lab::SheetCase& printed, lab::SheetPrint print) {
    for (const auto& part : printed.parts)
        if (part.kind == lab::SheetPartKind::Picture && lab::OnPrint(part.print, print)) {
            // A drawn case in the format its comparison is in.
            const lab::LabCase& line = printed.coefficients;
            const lab::Plot plot = lab::PlotTyped(line.a, line.b, line.c, 1, CurrentFormatSettings, line.format).plot;
            if (!plot.no_plot) return QByteArray::fromStdString(lab::PlotSvg(plot));
        }
    return {};
}

void PrintWorksheet(QPrinter& printer, const lab::Worksheet& sheet, lab::SheetPrint print) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 14, 14, 14),
                                      QPageLayout::Millimeter));
    QPainter painter(&printer);
    const QRectF page = printer.pageLayout()
                            .paintRectPixels(printer.resolution())
                            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const double gap = printer.resolution() * 5 / 25.4;  // 5 mm between cases
    double top = 0;
    // Each piece whole on a page: on the next one where this one has no room.
    const auto place = [&](double height) {
        if (top > 0 && top + height > page.height()) {
            printer.newPage();
            top = 0;
        }
        const double at = top;
        top += height + gap;
        return at;
    };
    const bool key = print == lab::SheetPrint::Key;
    const QString head =
        key ? QStringLiteral("<h2>%1</h2>").arg(Escaped(sheet.key_title))
            : QStringLiteral("<h2>%1</h2><p>%2</p>").arg(Escaped(sheet.students_title), Escaped(sheet.name_line));
    const auto title = Document(printer, head, page.width());
    const double title_top = place(title->size().height());
    painter.save();
    painter.translate(0, title_top);
    title->drawContents(&painter);
    painter.restore();
    for (const lab::SheetCase& printed : sheet.cases) {
        const auto document = Document(printer, WorksheetCaseHtml(printed, print), page.width());
        // The key's picture under its case, at most half the sheet's width.
        const QByteArray svg = WorksheetCasePicture(printed, print);
        QSvgRenderer picture(svg);
        QSizeF picture_size;
        if (!svg.isEmpty() && picture.isValid()) {
            const QSizeF drawn = picture.defaultSize();
            const double width = page.width() / 2;
            picture_size = QSizeF(width, width * drawn.height() / drawn.width());
        }
        const double at = place(document->size().height() + picture_size.height());
        painter.save();
        painter.translate(0, at);
        document->drawContents(&painter);
        if (!picture_size.isEmpty())
            picture.render(&painter, QRectF(QPointF(0, document->size().height()), picture_size));
        painter.restore();
    }
}

}  // namespace kvadrat
