// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: every control with its place, size, tab order
// and design text. The window applies this table when it is created; its
// FormCreate then puts in the texts the user sees.
#pragma once

#include <array>
#include <string_view>

namespace kvadrat {

enum class ControlKind { Label, Edit, Button, CheckBox, Memo };

struct ControlDesign {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;  // client pixels at 96 px per inch
    int tab_order;                 // -1: takes no focus
    std::u16string_view text;      // caption, edit text or memo line
};

inline constexpr std::array<ControlDesign, 16> kControlDesign{{
    {"Label1", ControlKind::Label, 8, 11, 31, 13, -1, u"Label1"},
    {"Label2", ControlKind::Label, 139, 11, 31, 13, -1, u"Label2"},
    {"Label3", ControlKind::Label, 259, 11, 31, 13, -1, u"Label3"},
    {"Label4", ControlKind::Label, 8, 38, 31, 13, -1, u"Label4"},
    {"Label5", ControlKind::Label, 8, 65, 31, 13, -1, u"Label5"},
    {"Edit1", ControlKind::Edit, 45, 8, 73, 21, 0, u"Edit1"},
    {"Edit2", ControlKind::Edit, 176, 8, 73, 21, 1, u"Edit1"},
    {"Edit3", ControlKind::Edit, 296, 8, 73, 21, 2, u"Edit1"},
    {"Edit4", ControlKind::Edit, 45, 35, 324, 21, 3, u"Edit4"},
    {"Edit5", ControlKind::Edit, 45, 62, 324, 21, 4, u"Edit5"},
    {"Button1", ControlKind::Button, 8, 89, 361, 24, 5, u"Button1"},
    {"Button2", ControlKind::Button, 8, 119, 361, 34, 6, u"Button2"},
    {"Button3", ControlKind::Button, 8, 159, 361, 42, 7, u"Button3"},
    {"CheckBox1", ControlKind::CheckBox, 8, 209, 145, 17, 8, u"CheckBox1"},
    {"Memo1", ControlKind::Memo, 375, 8, 409, 545, 9, u"Memo1"},
    {"Memo2", ControlKind::Memo, 8, 232, 361, 321, 10, u"Memo2"},
}};

struct FormDesign {
    std::u16string_view caption = u"Form1";
    int client_width = 792, client_height = 566;
    std::string_view font_family = "Tahoma";
    int font_pixel_height = 11;  // 8 points at 96 px per inch
    int pixels_per_inch = 96;
    int text_height = 13;  // height of "0" in the font when designed
};

inline constexpr FormDesign kFormDesign{};

// The seventeenth component: not visible, ticking from creation on.
struct TimerDesign {
    std::string_view name = "Timer1";
    int interval_ms = 100;
};

inline constexpr TimerDesign kTimerDesign{};

// a·b/c rounded half away from zero, as the design's scaling rounds.
constexpr int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace kvadrat
