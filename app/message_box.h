// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: plain text that can be selected and copied
// whole, a text too long for the screen scrolling inside the box, and the
// box kept within the work area of the window's screen.
#pragma once

#include <QMessageBox>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace kvadrat {

// What the boxes take from QMessageBox's own insides, each named here once.
// None is Qt's public interface: tests/app/message_box_test.cpp fails when a
// Qt version changes one of them.
namespace qt_message_box {

// The label showing the text; QMessageBox gives it this object name.
QLabel* TextLabel(const QMessageBox& box);
// The layout QMessageBox sets its icon, label and buttons in.
QGridLayout* Grid(const QMessageBox& box);
// QMessageBox wraps a text at the soft limit and widens the box for a long
// word up to the hard limit; both follow the width of the screen's work area.
int SoftWidthLimit(int work_area_width);
int HardWidthLimit(int work_area_width);

}  // namespace qt_message_box

// A plain message: no icon, one OK button; modal, and returns once closed.
// Its frame is centred in the work area of the screen parent is on.
void ShowPlainMessageBox(const QString& title, const QString& text, QWidget* parent);

// An error box with the error icon and an OK button, centred over parent as
// QDialog places it and kept on the screen; modal, returns once closed.
void ShowErrorBox(const QString& title, const QString& text, QWidget* parent = nullptr);

}  // namespace kvadrat
