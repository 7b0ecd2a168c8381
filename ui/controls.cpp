// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <climits>
#include <new>

#include "solver/failures.h"
#include "ui/panel_file.h"
#include "ui/qt_text.h"

namespace kvadrat {

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) { setMaxLength(INT_MAX); }

void TEdit::SetHint(const QString& hint) {
    hint_ = hint;
    setAccessibleDescription(hint);
}

bool TEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (ShowHint && !hint_.isEmpty()) {
            // The hint's texts are the program's own constants, free of markup.
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint_, this, QRect(), kHintShownMs);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QLineEdit::event(event);
}

namespace {

// The panel shows a NUL as the visible symbol for it, where Qt would
// otherwise end or garble the line.
constexpr char16_t kShownNul = u'\u2400';

// CR LF separates lines in the panel's text; the editor keeps one block per line.
QString ToEditorText(std::u16string_view text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        shown.append(QChar(unit == 0 ? kShownNul : unit));
    }
    return shown;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);  // Tab moves on and types nothing
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    HideInactiveSelection();
}

std::u16string TMemo::Text() const {
    std::u16string text = ToU16String(toPlainText());
    std::u16string joined;
    joined.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n') joined += u'\r';
        joined += unit;
    }
    return joined;
}

void TMemo::SetText(std::u16string_view text) { setPlainText(ToEditorText(text)); }

void TMemo::LoadFromFile(std::string_view name) {
    const std::u16string text = ReadPanelFile(name.starts_with('/') ? std::string(name) : folder_ + std::string(name));
    // Redrawing is held back while the text is replaced and resumed on every path.
    struct HeldUpdates {
        QWidget& panel;
        explicit HeldUpdates(QWidget& p) : panel(p) { panel.setUpdatesEnabled(false); }
        ~HeldUpdates() { panel.setUpdatesEnabled(true); }
    } held(*this);
    // The editor counts in int; a longer text does not fit.
    if (text.size() > static_cast<std::size_t>(INT_MAX) - 1) throw EInvalidOperation(u"Text exceeds memo capacity");
    const QString shown = ToEditorText(text);
    if (shown == toPlainText()) return;
    try {
        setPlainText(shown);
    } catch (const std::bad_alloc&) {
        throw EInvalidOperation(u"Text exceeds memo capacity");
    }
}

void TMemo::SetColors(const QColor& text, const QColor& background) {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::Base, background);
    setPalette(colors);
    HideInactiveSelection();
}

void TMemo::HideInactiveSelection() {
    QPalette colors = palette();
    colors.setColor(QPalette::Inactive, QPalette::Highlight, colors.color(QPalette::Active, QPalette::Base));
    colors.setColor(QPalette::Inactive, QPalette::HighlightedText, colors.color(QPalette::Active, QPalette::Text));
    setPalette(colors);
}

TCanvas::TCanvas(QWidget& owner, const QFont& font, const QColor& font_color, const QColor& brush)
    : owner_(owner), font_(font), font_color_(font_color), brush_(brush) {}

void TCanvas::SetFontName(const QString& family) {
    if (font_.family() != family) font_.setFamily(family);
}

void TCanvas::SetFontColor(const QColor& color) { font_color_ = color; }

void TCanvas::TextOut(int x, int y, const QString& text) {
    if (!owner_.isVisible()) return;
    const QFontMetrics metrics(font_);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    const QRegion shown = QRegion(cell) & owner_.rect();
    if (shown.isEmpty()) return;
    for (Stroke& stroke : strokes_) stroke.shown -= cell;
    std::erase_if(strokes_, [](const Stroke& stroke) { return stroke.shown.isEmpty(); });
    strokes_.push_back(Stroke{cell, y + metrics.ascent(), text, font_, font_color_, shown});
    drawing_ = cell;
    owner_.repaint(cell);
    drawing_ = QRegion();
}

void TCanvas::Resized(const QSize& old_size, const QSize& new_size) {
    const QRect inside(QPoint(0, 0), new_size);
    const QRect both = QRect(QPoint(0, 0), old_size) & inside;
    // Several resizes before one paint: only what stayed inside all of them.
    inside_resizes_ = inside_resizes_ ? *inside_resizes_ & both : QRegion(both);
    for (Stroke& stroke : strokes_) stroke.shown &= inside;
}

void TCanvas::Paint(QPainter& painter, const QRegion& dirty) {
    const QRegion wiped = dirty - drawing_ - inside_resizes_.value_or(QRegion());
    inside_resizes_.reset();
    for (Stroke& stroke : strokes_) {
        stroke.shown -= wiped;
        const QRegion visible = stroke.shown & dirty;
        if (visible.isEmpty()) continue;
        painter.setClipRegion(visible);
        painter.fillRect(stroke.cell, brush_);
        painter.setFont(stroke.font);
        painter.setPen(stroke.color);
        painter.drawText(stroke.cell.left(), stroke.baseline, stroke.text);
    }
    painter.setClipping(false);
    std::erase_if(strokes_, [](const Stroke& stroke) { return stroke.shown.isEmpty(); });
}

}  // namespace kvadrat
