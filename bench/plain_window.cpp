// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the start-up bench: the window program's sixteen controls with
// their texts and fonts, built the obvious way from Qt's plain widgets. No
// core, no locale watch, no banner, no failure guard: the least any program
// of this design costs. Like any desktop program it has its window icon.
//
//   plain_window_probe frame   (run with the data folder as the working directory)
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "bench/window_probe.h"
#include "solver/start_texts.h"
#include "ui/design.h"

namespace {

QString FromU16(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString Assignment() {
    QFile file(QStringLiteral("t14_zadani.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<kvadrat::bench::ProbeMode> mode = kvadrat::bench::ProbeModeFrom(argc, argv);
    if (!mode) return 2;
    if (*mode != kvadrat::bench::ProbeMode::Frame) {
        std::fputs("plain_window_probe: has no timer; frame only\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    // Read as PNG: QIcon::addFile would first load every image plugin to
    // guess the format, which is no part of a floor.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256}) {
        QImageReader png(QStringLiteral(":/icons/%1x%1/apps/" KVADRAT_APP_ID ".png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(png.read()));
    }
    app.setWindowIcon(icon);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kvadratická rovnice"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);
    window.resize(800, 600);

    using kvadrat::Box;
    using kvadrat::StartText;
    // The texts FormCreate gives the controls, in the design's order.
    const QString texts[] = {
        QStringLiteral("a ="),
        QStringLiteral("b ="),
        QStringLiteral("c ="),
        QStringLiteral("x1 ="),
        QStringLiteral("x2 ="),
        FromU16(StartText(Box::Edit1)),
        FromU16(StartText(Box::Edit2)),
        FromU16(StartText(Box::Edit3)),
        FromU16(StartText(Box::Edit4)),
        FromU16(StartText(Box::Edit5)),
        QStringLiteral("Výpočet bez ošetření chyb"),
        QStringLiteral("Výpočet s ošetřením diskriminantu"),
        QStringLiteral("ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB"),
        QStringLiteral("Zobrazit zdrojový kód"),
        QStringLiteral("Potřebujete-li nahlédnout, jak by měl vypadat zdrojový kód, zatrhněte zátržítko. Pak po "
                       "kliknutí na každé z tlačítek se vám objeví odpovídající fragment zdrojového kódu."),
        Assignment()};
    static_assert(std::size(texts) == kvadrat::kControlDesign.size());

    std::vector<QWidget*> controls;
    for (std::size_t i = 0; i < kvadrat::kControlDesign.size(); ++i) {
        const kvadrat::ControlDesign& design = kvadrat::kControlDesign[i];
        QWidget* control = nullptr;
        switch (design.kind) {
            case kvadrat::ControlKind::Label: control = new QLabel(texts[i], &window); break;
            case kvadrat::ControlKind::Edit: control = new QLineEdit(texts[i], &window); break;
            case kvadrat::ControlKind::Button: control = new QPushButton(texts[i], &window); break;
            case kvadrat::ControlKind::CheckBox: control = new QCheckBox(texts[i], &window); break;
            case kvadrat::ControlKind::Memo: control = new QPlainTextEdit(texts[i], &window); break;
        }
        control->setGeometry(design.left, design.top, design.width, design.height);
        controls.push_back(control);
    }
    // The assignment in blue 10-point type on light yellow.
    QWidget* assignment = controls.back();
    QFont assignment_font = font;
    assignment_font.setPixelSize(kvadrat::MulDiv(10, window.logicalDpiY(), 72));
    assignment->setFont(assignment_font);
    QPalette colours = assignment->palette();
    colours.setColor(QPalette::Text, QColor(0, 0, 255));
    colours.setColor(QPalette::Base, QColor(255, 255, 128));
    assignment->setPalette(colours);

    kvadrat::bench::ReportFirstFrame(window);
    window.show();
    return app.exec();
}
