// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's pictures drawn at a uniform scale, the whole picture in its
// widget's room, and how big their smallest text then comes out on screen.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QSvgWidget>
#include <functional>

namespace kvadrat {

// The smallest font-size an SVG document gives a text (<text>, <tspan>) of
// its own or by inheritance, in the document's units; 0 for one without text.
double SmallestFontSize(const QByteArray& svg);
// The scale that fits a picture of this size whole into room, aspect kept.
double FittedScale(const QSizeF& picture, const QSizeF& room);
// Where that fitted picture lies in room: centred across, at the top.
QRectF FittedRect(const QSizeF& picture, const QSizeF& room);

// A picture drawn fitted into the widget at one scale both ways; a double
// click asks for it bigger or smaller (whatever the owner decides).
class PictureView : public QSvgWidget {
public:
    explicit PictureView(QWidget* parent = nullptr);

    void Load(const QByteArray& svg);
    const QByteArray& PictureDocument() const { return document_; }
    // The document's own size (its viewBox) and the scale it is drawn at.
    QSizeF PictureSize() const;
    double Scale() const;
    // The picture's rectangle in the widget's coordinates.
    QRectF PictureRect() const;
    // The smallest text as drawn, in device-independent pixels.
    double SmallestTextPixels() const { return smallest_font_ * Scale(); }
    void OnDoubleClick(std::function<void()> handler) { double_click_ = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QByteArray document_;
    double smallest_font_ = 0;
    std::function<void()> double_click_;
};

// The view sized in its scroll area: the whole picture if its text is then
// at least text_pixels high, else at the scale that makes it so, scrolled
// down, and across only where across is true (else the whole, smaller).
void FitInto(PictureView& view, QScrollArea& area, int text_pixels, bool across);

// A picture in its scroll area, fitted again whenever the area's size changes.
class PictureArea : public QScrollArea {
public:
    // text_pixels gives the text height the picture keeps to where it can.
    PictureArea(std::function<int()> text_pixels, bool across, QWidget* parent);
    PictureView* View() const { return view_; }
    void Fit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PictureView* view_;
    std::function<int()> text_pixels_;
    bool across_;
};

}  // namespace kvadrat
