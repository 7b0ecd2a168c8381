// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls where they differ from Qt's plain widgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvadrat {

// An edit box whose hint shows only once its ShowHint flag is on.
class TEdit : public QLineEdit {
public:
    // Takes any length of text: a pasted coefficient reaches the conversion
    // whole instead of cut at Qt's default of 32,767 characters.
    TEdit(const QString& text, QWidget* parent);

    // The hint is also the box's description for screen readers.
    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }
    bool ShowHint = false;

    static constexpr int kHintShownMs = 2500;

protected:
    bool event(QEvent* event) override;

private:
    QString hint_;
};

// A multi-line panel that wraps words, has no scroll bars and holds its text
// with CR LF line breaks.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent);

    // The whole text, lines joined by CR LF.
    std::u16string Text() const;
    // Replaces the whole text at once; line breaks are taken as they are.
    void SetText(std::u16string_view text);
    // One read of the file, decoded and with CR LF line breaks; an unchanged
    // text is not handed over. A relative name is read from the panel's
    // folder. Raises EFOpenError, EEncodingError or EInvalidOperation,
    // leaving the panel as it was.
    void LoadFromFile(std::string_view name);
    // "" for the current directory (the default), else a path ending in '/'.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    // Font and base colours; keeps the selection hidden while unfocused.
    void SetColors(const QColor& text, const QColor& background);

private:
    void HideInactiveSelection();

    std::string folder_;
};

// What the banner draws with: a font and colour that persist from tick to
// tick, and a solid brush in the window's colour behind each character.
// A character stays on the window until that part of it is painted again,
// and a resize paints only what it uncovers. Qt paints only inside a paint
// event and, on X11 and Wayland, repaints the whole window after a resize (its
// backing store keeps static contents only on Windows). So the canvas keeps
// the parts of each character still showing: a paint that a resize brought
// draws them back inside the old size, any other paint wipes what it covers.
class TCanvas {
public:
    TCanvas(QWidget& owner, const QFont& font, const QColor& font_color, const QColor& brush);

    void SetFontName(const QString& family);
    void SetFontColor(const QColor& color);
    const QFont& Font() const { return font_; }
    const QColor& FontColor() const { return font_color_; }
    const QColor& BrushColor() const { return brush_; }

    // Draws text with its cell's top-left corner at (x, y) of the client area,
    // at once. Hidden or minimised: nothing is drawn, so nothing is seen.
    void TextOut(int x, int y, const QString& text);
    // The owner's resize while shown: what lies inside both sizes outlives the
    // paint that follows.
    void Resized(const QSize& old_size, const QSize& new_size);
    // The owner's paint event: draws what still shows of the characters in
    // dirty, which Qt has filled with the window's colour.
    void Paint(QPainter& painter, const QRegion& dirty);

private:
    struct Stroke {
        QRect cell;
        int baseline;
        QString text;
        QFont font;
        QColor color;
        QRegion shown;  // the part not painted over since
    };
    QWidget& owner_;
    QFont font_;
    QColor font_color_, brush_;
    std::vector<Stroke> strokes_;
    QRegion drawing_;                        // the cell TextOut is painting
    std::optional<QRegion> inside_resizes_;  // after a resize, until the next paint
};

}  // namespace kvadrat
