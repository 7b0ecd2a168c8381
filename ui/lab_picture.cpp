// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lab_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kvadrat {

namespace {

// A font-size as a number of user units ("11", "11px"); a relative or
// unknown one leaves the inherited size.
std::optional<double> FontSizeOf(const QXmlStreamAttributes& attributes) {
    QString value = attributes.value(QStringLiteral("font-size")).toString().trimmed();
    if (value.isEmpty()) {
        static const QRegularExpression in_style(QStringLiteral("font-size\\s*:\\s*([^;]+)"));
        const QRegularExpressionMatch match = in_style.match(attributes.value(QStringLiteral("style")).toString());
        if (match.hasMatch()) value = match.captured(1).trimmed();
    }
    if (value.endsWith(QStringLiteral("px"))) value.chop(2);
    bool ok = false;
    const double size = value.toDouble(&ok);
    if (ok && size > 0) return size;
    return std::nullopt;
}

}  // namespace

double SmallestFontSize(const QByteArray& svg) {
    QXmlStreamReader reader(svg);
    // SVG's initial value, for a text that no element sizes.
    std::vector<double> inherited{16};
    double smallest = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                const double size = FontSizeOf(reader.attributes()).value_or(inherited.back());
                inherited.push_back(size);
                const auto name = reader.name();
                if (name == QStringLiteral("text") || name == QStringLiteral("tspan"))
                    smallest = smallest == 0 ? size : std::min(smallest, size);
                break;
            }
            case QXmlStreamReader::EndElement: inherited.pop_back(); break;
            default: break;
        }
    }
    return smallest;
}

double FittedScale(const QSizeF& picture, const QSizeF& room) {
    if (picture.width() <= 0 || picture.height() <= 0) return 0;
    return std::max(0.0, std::min(room.width() / picture.width(), room.height() / picture.height()));
}

QRectF FittedRect(const QSizeF& picture, const QSizeF& room) {
    const QSizeF drawn = picture * FittedScale(picture, room);
    return {(room.width() - drawn.width()) / 2, 0, drawn.width(), drawn.height()};
}

PictureView::PictureView(QWidget* parent) : QSvgWidget(parent) { renderer()->setAspectRatioMode(Qt::KeepAspectRatio); }

void PictureView::Load(const QByteArray& svg) {
    load(svg);
    document_ = svg;
    smallest_font_ = SmallestFontSize(svg);
    updateGeometry();
}

QSizeF PictureView::PictureSize() const { return renderer()->viewBoxF().size(); }

double PictureView::Scale() const { return FittedScale(PictureSize(), size()); }

QRectF PictureView::PictureRect() const { return FittedRect(PictureSize(), size()); }

QSize PictureView::sizeHint() const { return PictureSize().toSize(); }

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer()->render(&painter, PictureRect());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (double_click_) double_click_();
    event->accept();
}

void FitInto(PictureView& view, QScrollArea& area, int text_pixels, bool across) {
    const QSizeF picture = view.PictureSize();
    if (picture.isEmpty()) return;
    const double smallest = SmallestFontSize(view.PictureDocument());
    const double readable = smallest > 0 ? text_pixels / smallest : 0;
    const QSizeF room = area.maximumViewportSize();
    const double bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    double scale = std::max(FittedScale(picture, room), readable);
    // Taller than the room: beside the scroll bar down.
    const bool down = picture.height() * scale > room.height();
    const QSizeF beside = down ? room - QSizeF(bar, 0) : room;
    if (down) scale = std::max(FittedScale(picture, beside), readable);
    if (!across && picture.width() * scale > beside.width()) scale = FittedScale(picture, room);
    // Whole pixels: up where the text needs them, else down to stay in the room.
    const QSizeF size = picture * scale;
    const bool up = scale == readable;
    view.setFixedSize(up ? static_cast<int>(std::ceil(size.width())) : static_cast<int>(size.width()),
                      up ? static_cast<int>(std::ceil(size.height())) : static_cast<int>(size.height()));
}

PictureArea::PictureArea(std::function<int()> text_pixels, bool across, QWidget* parent)
    : QScrollArea(parent), view_(new PictureView(this)), text_pixels_(std::move(text_pixels)), across_(across) {
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (!across) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFocusPolicy(Qt::NoFocus);
    setWidget(view_);
}

void PictureArea::Fit() { FitInto(*view_, *this, text_pixels_ ? text_pixels_() : 0, across_); }

void PictureArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Fit();
}

}  // namespace kvadrat
