// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ui/banner.h"
#include "ui/design.h"
#include "ui/qt_text.h"

namespace kvadrat {

TForm1* Form1 = nullptr;

namespace {

constexpr std::u16string_view kInstruction =
    u"Potřebujete-li nahlédnout, jak by měl vypadat zdrojový kód, zatrhněte zátržítko. Pak po kliknutí "
    u"na každé z tlačítek se vám objeví odpovídající fragment zdrojového kódu.";

// Button and check box captions are plain text: an ampersand is no mnemonic.
void SetCaption(QAbstractButton* button, std::u16string_view caption) {
    button->setText(ToQString(caption).replace(u'&', QStringLiteral("&&")));
}

// Labels take the size of their caption, left and top edges fixed.
void SetCaption(QLabel* label, std::u16string_view caption) {
    label->setText(ToQString(caption));
    label->adjustSize();
}

// One control of the design, placed by the given scaling of its geometry.
template <class Scale>
QWidget* MakeControl(const ControlDesign& design, QWidget* parent, Scale scaled) {
    const QString text = ToQString(design.text);
    QWidget* control = nullptr;
    switch (design.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        control = label;
        break;
    }
    case ControlKind::Edit:
        control = new TEdit(text, parent);
        break;
    case ControlKind::Button: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);  // Enter and Esc press no button
        button->setDefault(false);
        control = button;
        break;
    }
    case ControlKind::CheckBox:
        control = new QCheckBox(parent);
        break;
    case ControlKind::Memo: {
        auto* memo = new TMemo(parent);
        memo->SetText(design.text);
        control = memo;
        break;
    }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) SetCaption(button, design.text);
    control->setObjectName(ToQString(design.name));
    control->setGeometry(scaled(design.left), scaled(design.top), scaled(design.width), scaled(design.height));
    if (auto* label = qobject_cast<QLabel*>(control)) label->adjustSize();
    return control;
}

}  // namespace

TForm1::TForm1(Shell& shell) : shell_(shell) {
    Form1 = this;
    ApplyDesign();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::ApplyDesign() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kFormDesign.caption));
    // A resize repaints only what it uncovers, so banner characters stay put.
    setAttribute(Qt::WA_StaticContents);

    // The font's height follows the screen; the layout follows the font.
    const int ppi = logicalDpiY();
    QFont window_font(ToQString(kFormDesign.font_family));
    window_font.setPixelSize(ppi == kFormDesign.pixels_per_inch
                                 ? kFormDesign.font_pixel_height
                                 : MulDiv(kFormDesign.font_pixel_height, ppi, kFormDesign.pixels_per_inch));
    setFont(window_font);
    const int text_height = QFontMetrics(window_font).height();
    const auto scaled = [&](int v) {
        return text_height == kFormDesign.text_height ? v : MulDiv(v, text_height, kFormDesign.text_height);
    };

    std::vector<std::pair<int, QWidget*>> tab_chain;
    for (const ControlDesign& design : kControlDesign) {
        QWidget* control = MakeControl(design, this, scaled);
        if (design.tab_order >= 0) tab_chain.emplace_back(design.tab_order, control);
    }
    std::sort(tab_chain.begin(), tab_chain.end());
    for (std::size_t i = 1; i < tab_chain.size(); ++i) setTabOrder(tab_chain[i - 1].second, tab_chain[i].second);
    resize(scaled(kFormDesign.client_width), scaled(kFormDesign.client_height));

    Label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    Label2 = findChild<QLabel*>(QStringLiteral("Label2"));
    Label3 = findChild<QLabel*>(QStringLiteral("Label3"));
    Label4 = findChild<QLabel*>(QStringLiteral("Label4"));
    Label5 = findChild<QLabel*>(QStringLiteral("Label5"));
    Edit1 = findChild<TEdit*>(QStringLiteral("Edit1"));
    Edit2 = findChild<TEdit*>(QStringLiteral("Edit2"));
    Edit3 = findChild<TEdit*>(QStringLiteral("Edit3"));
    Edit4 = findChild<TEdit*>(QStringLiteral("Edit4"));
    Edit5 = findChild<TEdit*>(QStringLiteral("Edit5"));
    Button1 = findChild<QPushButton*>(QStringLiteral("Button1"));
    Button2 = findChild<QPushButton*>(QStringLiteral("Button2"));
    Button3 = findChild<QPushButton*>(QStringLiteral("Button3"));
    CheckBox1 = findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    Memo1 = findChild<TMemo*>(QStringLiteral("Memo1"));
    Memo2 = findChild<TMemo*>(QStringLiteral("Memo2"));

    // Screen readers name each box after its label, whatever the caption says.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);
    Label4->setBuddy(Edit4);
    Label5->setBuddy(Edit5);
    Memo1->setAccessibleName(ToQString(u"Zdrojový kód"));
    Memo2->setAccessibleName(ToQString(u"Zadání"));

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded(shell_, [this] { Button3Click(); }); });

    canvas_ = std::make_unique<TCanvas>(*this, font(), palette().color(QPalette::WindowText),
                                        palette().color(QPalette::Window));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(ToQString(kTimerDesign.name));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(kTimerDesign.interval_ms);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded(shell_, [this] { Timer1Timer(); }); });
    Timer1->start();
}

void TForm1::SetDataFolder(const std::string& folder) {
    Memo1->SetFolder(folder);
    Memo2->SetFolder(folder);
}

void TForm1::FormCreate() {
    SetOuterSize(800, 600);

    Edit1->SetHint(ToQString(u"Zadejte parametr \"a\" kvadratické rovnice"));
    Edit2->SetHint(ToQString(u"Zadejte parametr \"b\" kvadratické rovnice"));
    Edit3->SetHint(ToQString(u"Zadejte parametr \"c\" kvadratické rovnice"));
    Edit4->SetHint(ToQString(u"Kořen \"x1\" kvadratické rovnice"));
    Edit5->SetHint(ToQString(u"Kořen \"x2\" kvadratické rovnice"));

    Edit1->ShowHint = true;
    Edit2->ShowHint = true;
    Edit3->ShowHint = true;
    Edit4->ShowHint = true;
    Edit5->ShowHint = true;

    Edit1->setText(QStringLiteral("1"));
    Edit2->setText(QStringLiteral("2"));
    Edit3->setText(QStringLiteral("1"));
    Edit4->setText(ToQString(u"NEPOUŽITO"));
    Edit5->setText(ToQString(u"NEPOUŽITO"));

    SetCaption(Label1, u"a =");
    SetCaption(Label2, u"b =");
    SetCaption(Label3, u"c =");
    SetCaption(Label4, u"x1 =");
    SetCaption(Label5, u"x2 =");

    SetCaption(CheckBox1, u"Zobrazit zdrojový kód");

    // The panels: the assignment in blue 10-point type on light yellow.
    QFont assignment_font = font();
    assignment_font.setPixelSize(MulDiv(10, logicalDpiY(), 72));
    Memo2->setFont(assignment_font);
    Memo2->SetColors(QColor(0, 0, 255), QColor(255, 255, 128));
    Memo1->SetText(kInstruction);
    Memo2->LoadFromFile("t14_zadani.txt");

    SetCaption(Button1, u"Výpočet bez ošetření chyb");
    SetCaption(Button2, u"Výpočet s ošetřením diskriminantu");
    setWindowTitle(ToQString(u"Kvadratická rovnice"));
    SetCaption(Button3, u"ŘEŠENÍ S KOMPLEXNÍM OŠETŘENÍM CHYB");
}

void TForm1::Button1Click() {
    kvadrat::Button1Click(*this);
    if (CheckBox1->isChecked()) Memo1->LoadFromFile("t14_Butt1.txt");
}

void TForm1::Button2Click() {
    kvadrat::Button2Click(*this);
    if (CheckBox1->isChecked()) Memo1->LoadFromFile("t14_Butt2.txt");
}

void TForm1::Button3Click() {
    kvadrat::Button3Click(*this);
    if (CheckBox1->isChecked()) Memo1->LoadFromFile("t14_Butt3.txt");
}

void TForm1::Timer1Timer() { DrawBannerStep(); }

int TForm1::Width() const { return frameGeometry().width(); }

int TForm1::Height() const { return frameGeometry().height(); }

void TForm1::SetOuterSize(int width, int height) {
    outer_size_ = QSize(width, height);
    outer_size_pending_ = true;
    ApplyOuterSize();
}

// The frame is known only once a window manager has framed the window (X11)
// or the platform window has made its decorations (Wayland), so the size is
// set again as soon as the frame shows up.
void TForm1::ApplyOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client = outer_size_ - frame;
    if (size() != client) resize(client);
    if (!frame.isNull()) outer_size_pending_ = false;
}

bool TForm1::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!focused_once_) {
            focused_once_ = true;
            // The first box in tab order, its whole text selected.
            if (!focusWidget()) {
                Edit1->setFocus(Qt::TabFocusReason);
                Edit1->selectAll();
            }
        }
        [[fallthrough]];
    // Under Wayland the platform window draws its own decorations: their
    // margins are known once it exists, which is after Show and before
    // ShowToParent, and no Move or Resize follows.
    case QEvent::ShowToParent:
    case QEvent::Move:
    case QEvent::Resize:
        if (outer_size_pending_) ApplyOuterSize();
        break;
    case QEvent::WindowActivate:
        if (outer_size_pending_) ApplyOuterSize();
        outer_size_pending_ = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TForm1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    canvas_->PaintPending(painter, event->rect());
}

TEdit* TForm1::EditFor(Box box) const {
    switch (box) {
    case Box::Edit1: return Edit1;
    case Box::Edit2: return Edit2;
    case Box::Edit3: return Edit3;
    case Box::Edit4: return Edit4;
    case Box::Edit5: return Edit5;
    }
    return Edit1;
}

std::u16string TForm1::Text(Box box) const { return ToU16String(EditFor(box)->text()); }

void TForm1::SetText(Box box, std::u16string_view text) { EditFor(box)->setText(ToQString(text)); }

void TForm1::ShowPlainMessage(std::u16string_view text) { shell_.ShowPlainMessage(text); }

}  // namespace kvadrat
