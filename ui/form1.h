// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: the coefficient and root boxes, the three
// buttons, the two text panels and the credit banner's timer.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "solver/banner.h"
#include "solver/procedures.h"
#include "ui/controls.h"
#include "ui/shell.h"

namespace kvadrat {

class LabWindow;

class TForm1 : public QWidget, public FormBoxes {
public:
    // Applies the design, seeds the banner's generator and starts Timer1;
    // FormCreate is the caller's to run.
    explicit TForm1(Shell& shell);
    ~TForm1() override;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QPushButton *Button1, *Button2, *Button3;
    QCheckBox* CheckBox1;
    TMemo *Memo1, *Memo2;
    QTimer* Timer1;
    // The credit line's place and generator; each tick of Timer1 advances it.
    Banner banner;

    // The folder both panels read their files from: "" for the current
    // directory, else a path ending in '/'. Start-up sets it before FormCreate.
    void SetDataFolder(const std::string& folder);

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Timer1Timer();
    // Draws the banner's next character on this window.
    void DrawBannerStep();
    // Ctrl+L: the lab beside this window, comparing the coefficients of
    // Edit1–Edit3; made on first use, brought forward after that.
    LabWindow* OpenLab();
    // Null until the lab is first opened.
    LabWindow* Lab() const { return lab_; }

    // Outer size, frame and title bar included, as the window manager draws it.
    int Width() const;
    int Height() const;
    void SetOuterSize(int width, int height);
    TCanvas& Canvas() { return *canvas_; }

    // FormBoxes: the procedures read and write the five edit boxes.
    std::u16string Text(Box box) const override;
    void SetText(Box box, std::u16string_view text) override;
    void ShowPlainMessage(std::u16string_view text) override;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyDesign();
    TEdit* EditFor(Box box) const;
    void ApplyOuterSize();

    Shell& shell_;
    std::unique_ptr<TCanvas> canvas_;
    QSize outer_size_;
    bool outer_size_pending_ = false;
    bool focused_once_ = false;
    LabWindow* lab_ = nullptr;
};

}  // namespace kvadrat
