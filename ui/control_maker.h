// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a window's controls from the design table (ui/design.h): each one
// made, named, placed by the window's scaling and chained for Tab.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/design.h"

namespace kvadrat {

// Button and check box captions are plain text: an ampersand is no mnemonic.
void SetCaption(QAbstractButton* button, std::u16string_view caption);
// Labels take the size of their caption, left and top edges fixed.
void SetCaption(QLabel* label, std::u16string_view caption);

// The design's font at the screen's pixels per inch.
QFont DesignFont(int pixels_per_inch);

constexpr ControlKind KindOf(const QLabel*) { return ControlKind::Label; }
constexpr ControlKind KindOf(const TEdit*) { return ControlKind::Edit; }
constexpr ControlKind KindOf(const QPushButton*) { return ControlKind::Button; }
constexpr ControlKind KindOf(const QCheckBox*) { return ControlKind::CheckBox; }
constexpr ControlKind KindOf(const TMemo*) { return ControlKind::Memo; }

// The design's row for a control, found while compiling: a name the table
// lacks, or a row of another kind than the member, does not compile.
template <class Control>
struct DesignRow {
    template <std::size_t N>
    consteval DesignRow(const char (&name)[N]) : design(Find(std::string_view(name, N - 1))) {}

    static consteval const ControlDesign& Find(std::string_view name) {
        for (const ControlDesign& row : kControlDesign) {
            if (row.name != name) continue;
            if (row.kind != KindOf(static_cast<const Control*>(nullptr))) throw "the design has another kind";
            return row;
        }
        throw "the design has no such control";
    }

    const ControlDesign& design;
};

// The control of the row's kind, with its design text.
QWidget* NewControl(const ControlDesign& design, QWidget* parent);

// Builds the design's controls on the window, each placed by the window's
// scaling, and chains them for Tab in the design's order.
class ControlMaker {
public:
    ControlMaker(QWidget& window, int text_height) : window_(window), text_height_(text_height) {}

    int Scaled(int v) const;

    // DesignRow has checked that the row's kind is Control's.
    template <class Control>
    Control* Make(DesignRow<Control> row) {
        return static_cast<Control*>(Place(row.design));
    }

    void ChainTabs();

private:
    QWidget* Place(const ControlDesign& design);

    QWidget& window_;
    int text_height_;
    std::vector<std::pair<int, QWidget*>> tab_chain_;
};

}  // namespace kvadrat
