// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the window as JSON for the web page: the design table's places and
// tab order, and every text, hint, font and colour the real window has once
// FormCreate has run (offscreen), so the page and the window cannot drift.
//   kvadrat_window_dump DATA_FOLDER > window.json
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/application.h"
#include "app/failure_report.h"
#include "solver/banner.h"
#include "solver/click_outcome.h"
#include "ui/design.h"
#include "ui/form1.h"
#include "ui/qt_text.h"

namespace {

using nlohmann::json;

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string Colour(const QColor& colour) { return Utf8(colour.name(QColor::HexRgb)); }

const char* KindName(kvadrat::ControlKind kind) {
    switch (kind) {
        case kvadrat::ControlKind::Label: return "label";
        case kvadrat::ControlKind::Edit: return "edit";
        case kvadrat::ControlKind::Button: return "button";
        case kvadrat::ControlKind::CheckBox: return "checkbox";
        case kvadrat::ControlKind::Memo: return "memo";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kvadrat;
    if (argc != 2) {
        std::cerr << "usage: kvadrat_window_dump DATA_FOLDER\n";
        return 64;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    TApplication app(qt_argc, argv);
    TForm1 form(app);
    form.SetDataFolder(folder);
    form.FormCreate();

    json controls = json::array();
    for (const ControlDesign& design : kControlDesign) {
        QWidget* widget = form.findChild<QWidget*>(ToQString(design.name));
        json control = {{"name", design.name},    {"kind", KindName(design.kind)}, {"left", design.left},
                        {"top", design.top},      {"width", design.width},         {"height", design.height},
                        {"tab", design.tab_order}};
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            control["text"] = Utf8(label->text());
            if (label->buddy()) control["for"] = Utf8(label->buddy()->objectName());
        } else if (auto* edit = dynamic_cast<TEdit*>(widget)) {
            control["text"] = Utf8(edit->text());
            if (edit->ShowHint) control["hint"] = Utf8(edit->Hint());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Captions are plain text; Qt's doubled ampersand is no mnemonic.
            control["text"] = Utf8(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
        } else if (auto* memo = dynamic_cast<TMemo*>(widget)) {
            control["text"] = Utf8(ToQString(memo->Text()));
            control["accessible"] = Utf8(memo->accessibleName());
            control["font_px"] = memo->font().pixelSize();
            control["color"] = Colour(memo->palette().color(QPalette::Text));
            control["background"] = Colour(memo->palette().color(QPalette::Base));
        }
        controls.push_back(control);
    }

    // The four files as the window's own reader gives them to a panel.
    json files = json::object();
    for (const std::string_view name : {kAssignmentFile, kFragmentFiles[0], kFragmentFiles[1], kFragmentFiles[2]}) {
        form.Memo1->LoadFromFile(name);
        files[std::string(name)] = Utf8(ToQString(form.Memo1->Text()));
    }

    // Where each banner character goes in a window of 800 × 600 outside.
    const int outer_width = 800, outer_height = 600;
    json strokes = json::array();
    Banner banner{0, RandomGenerator(0)};  // the places do not depend on the shades
    for (std::size_t i = 0; i < BannerText.size(); ++i) {
        const BannerTick tick = NextBannerStroke(banner, outer_width, outer_height);
        strokes.push_back({{"x", tick.stroke.x}, {"y", tick.stroke.y}});
        banner = tick.after;
    }

    const QPalette palette = form.palette();
    const json window = {
        {"caption", Utf8(form.windowTitle())},
        {"message_title", Utf8(TitleFromExecutable(QStringLiteral("kvadrat")))},
        {"client_width", kFormDesign.client_width},
        {"client_height", kFormDesign.client_height},
        {"outer_width", outer_width},
        {"outer_height", outer_height},
        {"font_family", kFormDesign.font_family},
        {"font_px", form.font().pixelSize()},
        {"colors",
         {{"window", Colour(palette.color(QPalette::Window))},
          {"window_text", Colour(palette.color(QPalette::WindowText))},
          {"base", Colour(palette.color(QPalette::Base))},
          {"text", Colour(palette.color(QPalette::Text))},
          {"button", Colour(palette.color(QPalette::Button))},
          {"button_text", Colour(palette.color(QPalette::ButtonText))},
          {"highlight", Colour(palette.color(QPalette::Highlight))},
          {"mid", Colour(palette.color(QPalette::Mid))},
          {"tooltip_base", Colour(palette.color(QPalette::ToolTipBase))},
          {"tooltip_text", Colour(palette.color(QPalette::ToolTipText))}}},
        {"hint_wake_ms", app.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay)},
        {"hint_shown_ms", TEdit::kHintShownMs},
        {"banner",
         {{"text", Utf8(ToQString(BannerText))},
          {"font_family", "Courier New"},
          {"interval_ms", kTimerDesign.interval_ms},
          {"strokes", strokes}}},
        {"controls", controls},
        {"files", files},
    };
    std::cout << window.dump(1) << '\n';
    return std::cout ? 0 : 1;
}
