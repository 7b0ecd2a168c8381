// SPDX-License-Identifier: GPL-3.0-or-later
// The window's controls where they differ from Qt's plain widgets.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
    void LoadFromFile(const std::string& name);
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
// Qt paints only inside a paint event, so TextOut hands the text to one
// immediate repaint of just its cell; nothing keeps it afterwards, and a later
// repaint of that part of the window leaves it out.
class TCanvas {
public:
    TCanvas(QWidget& owner, const QFont& font, const QColor& font_color, const QColor& brush);

    void SetFontName(const QString& family);
    void SetFontColor(const QColor& color);
    const QFont& Font() const { return font_; }
    const QColor& FontColor() const { return font_color_; }
    const QColor& BrushColor() const { return brush_; }

    // Draws text with its cell's top-left corner at (x, y) of the client area.
    void TextOut(int x, int y, const QString& text);
    // The owner's paint event calls this to draw what TextOut handed over.
    void PaintPending(QPainter& painter, const QRect& dirty);

private:
    // The one character of the repaint in progress, in the current font.
    struct Stroke {
        QRect cell;
        int baseline;
        QString text;
    };
    QWidget& owner_;
    QFont font_;
    QColor font_color_, brush_;
    std::optional<Stroke> pending_;
};

}  // namespace kvadrat
