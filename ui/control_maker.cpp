// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/control_maker.h"

#include <algorithm>

#include "ui/qt_text.h"

namespace kvadrat {

void SetCaption(QAbstractButton* button, std::u16string_view caption) {
    button->setText(ToQString(caption).replace(u'&', QStringLiteral("&&")));
}

void SetCaption(QLabel* label, std::u16string_view caption) {
    label->setText(ToQString(caption));
    label->adjustSize();
}

// The font's height follows the screen; the layout follows the font.
QFont DesignFont(int pixels_per_inch) {
    QFont font(ToQString(kFormDesign.font_family));
    font.setPixelSize(pixels_per_inch == kFormDesign.pixels_per_inch
                          ? kFormDesign.font_pixel_height
                          : MulDiv(kFormDesign.font_pixel_height, pixels_per_inch, kFormDesign.pixels_per_inch));
    return font;
}

QWidget* NewControl(const ControlDesign& design, QWidget* parent) {
    switch (design.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setText(ToQString(design.text));
            return label;
        }
        case ControlKind::Edit: return new TEdit(ToQString(design.text), parent);
        case ControlKind::Button: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);  // Enter and Esc press no button
            button->setDefault(false);
            SetCaption(button, design.text);
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(parent);
            SetCaption(box, design.text);
            return box;
        }
        case ControlKind::Memo: break;
    }
    auto* memo = new TMemo(parent);
    memo->SetText(design.text);
    return memo;
}

int ControlMaker::Scaled(int v) const {
    return text_height_ == kFormDesign.text_height ? v : MulDiv(v, text_height_, kFormDesign.text_height);
}

QWidget* ControlMaker::Place(const ControlDesign& design) {
    QWidget* control = NewControl(design, &window_);
    control->setObjectName(ToQString(design.name));
    control->setGeometry(Scaled(design.left), Scaled(design.top), Scaled(design.width), Scaled(design.height));
    if (design.kind == ControlKind::Label) control->adjustSize();
    if (design.tab_order >= 0) tab_chain_.emplace_back(design.tab_order, control);
    return control;
}

void ControlMaker::ChainTabs() {
    std::sort(tab_chain_.begin(), tab_chain_.end());
    for (std::size_t i = 1; i < tab_chain_.size(); ++i)
        QWidget::setTabOrder(tab_chain_[i - 1].second, tab_chain_[i].second);
}

}  // namespace kvadrat
