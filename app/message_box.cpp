// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_box.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtMath>
#include <algorithm>
#include <climits>

namespace kvadrat {

namespace qt_message_box {

QLabel* TextLabel(const QMessageBox& box) { return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

QGridLayout* Grid(const QMessageBox& box) { return qobject_cast<QGridLayout*>(box.layout()); }

int SoftWidthLimit(int work_area_width) { return std::min(work_area_width / 2, 500); }

int HardWidthLimit(int work_area_width) {
    return work_area_width <= 1024 ? work_area_width : std::min(work_area_width - 480, 1000);
}

}  // namespace qt_message_box

namespace {

// Where a box goes when it comes up.
enum class Placement {
    // Centred over its parent by QDialog, moved back onto the screen where
    // its frame would stick out.
    OverParent,
    // Its frame centred in the work area of the parent's screen.
    CentredInWorkArea,
};

// The program's message box: its text is plain, can be selected, and Ctrl+C
// copies all of it when nothing is selected. A text the label cannot show
// within the screen goes into a read-only text area that scrolls: a label
// grows with its text, off the screen and its OK button with it, and takes
// long to lay out a long one.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, Placement placement, QWidget* parent)
        : QMessageBox(icon, title, text, NoButton, parent), placement_(placement) {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setWindowModality(Qt::ApplicationModal);
    }

    // Decided before QMessageBox sizes the box, which lays out the label's text.
    void setVisible(bool visible) override {
        if (visible && !area_) ShowLongTextInArea();
        QMessageBox::setVisible(visible);
    }

protected:
    // Before the box is mapped, so that it comes up where it belongs.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (placement_ == Placement::OverParent) KeepFrameOnScreen();
        else CentreInWorkArea();
    }

    // A window manager frames the box only after it is mapped, and that moves
    // nothing Qt reports unless the guess of the frame was wrong. Once the
    // frame is known, or at the latest when the box is activated, it is
    // centred again, just the once, so that the user can still move it.
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        const QEvent::Type type = event->type();
        if (placement_ == Placement::CentredInWorkArea && !settled_ && isVisible() &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)) {
            CentreInWorkArea();
            settled_ = type == QEvent::WindowActivate || !FrameMargins(*this).isNull();
        }
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QLabel* label = qt_message_box::TextLabel(*this);
            const QString selected = label ? label->selectedText() : QString();
            QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    // The text area copies a selection itself, but nothing without one.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == area_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && !area_->textCursor().hasSelection()) {
            QGuiApplication::clipboard()->setText(text());
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    static QMargins FrameMargins(const QWidget& window) {
        const QRect frame = window.frameGeometry(), client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    }

    QRect WorkArea() const {
        const QScreen* on = parentWidget() ? parentWidget()->window()->screen() : screen();
        return on->availableGeometry();
    }

    void CentreInWorkArea() {
        const QMargins own = FrameMargins(*this);
        // Before the box is framed, the frame its parent's window has, which
        // the same window manager drew.
        const QMargins margins = own.isNull() && parentWidget() ? FrameMargins(*parentWidget()->window()) : own;
        const QRect area = WorkArea();
        const QSize frame = size().grownBy(margins);
        const QPoint corner(area.left() + std::max(0, (area.width() - frame.width()) / 2),
                            area.top() + std::max(0, (area.height() - frame.height()) / 2));
        // Qt places a framed window by its frame's corner, one not framed yet
        // by its client area's.
        const QPoint target = own.isNull() ? corner + QPoint(margins.left(), margins.top()) : corner;
        if (target != pos()) move(target);
    }

    // QDialog keeps the box on the screen counting only the left and top of
    // its frame, so over a window that reaches past the screen's right or
    // bottom edge the rest of the frame stuck out.
    void KeepFrameOnScreen() {
        const QRect available = screen()->availableGeometry();
        const QRect frame = frameGeometry();
        if (available.contains(frame) || frame.width() > available.width() || frame.height() > available.height())
            return;
        const int x = std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1);
        const int y = std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1);
        move(x, y);
        setAttribute(Qt::WA_Moved, false);  // still placed by the dialog, not by the program
    }

    void ShowLongTextInArea() {
        QLabel* label = qt_message_box::TextLabel(*this);
        QGridLayout* grid = qt_message_box::Grid(*this);
        if (!label || !grid) return;
        // The box without the text, measured with the label out of the layout.
        label->hide();
        const QSize rest = grid->totalMinimumSize();
        // At most three quarters of the screen, which leaves room for any frame.
        const QSize screen_size = screen()->availableGeometry().size();
        const QSize room = screen_size * 3 / 4;
        const int soft_limit = qt_message_box::SoftWidthLimit(screen_size.width());
        const int hard_limit = qt_message_box::HardWidthLimit(screen_size.width());
        const int widest = std::min(room.width(), hard_limit) - rest.width();
        const int highest = room.height() - rest.height();
        const QRect wrapped =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, std::min(soft_limit, widest), INT_MAX / 2), Qt::TextWordWrap, text());
        if (wrapped.width() <= widest && wrapped.height() <= highest) {
            label->show();
            return;
        }

        area_ = new QPlainTextEdit(this);
        area_->setObjectName(QStringLiteral("kvadrat_msgbox_text"));
        area_->setReadOnly(true);
        area_->setTextInteractionFlags(label->textInteractionFlags());
        area_->setTabChangesFocus(true);
        area_->installEventFilter(this);
        // Lines break at words, or anywhere when a word is longer than a line:
        // breaking at words where it can and elsewhere where it must takes Qt
        // a second for a word of 100,000 characters.
        const int margins = 2 * (area_->frameWidth() + qCeil(area_->document()->documentMargin()));
        const QRect lines(0, 0, widest - margins - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_),
                          INT_MAX / 2);
        const QFontMetrics metrics(area_->font());
        QRect shown = metrics.boundingRect(lines, Qt::TextWordWrap, text());
        const bool long_word = shown.width() > lines.width();
        if (long_word) shown = metrics.boundingRect(lines, Qt::TextWrapAnywhere, text());
        area_->setWordWrapMode(long_word ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
        area_->setPlainText(text());
        // As high as the text needs, up to the room.
        area_->setFixedSize(widest, std::min(highest, shown.height() + metrics.lineSpacing() + margins));
        int row = 0, column = 0, row_span = 1, column_span = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &row_span, &column_span);
        grid->addWidget(area_, row, column, row_span, column_span);
    }

    const Placement placement_;
    bool settled_ = false;
    QPlainTextEdit* area_ = nullptr;
};

}  // namespace

void ShowPlainMessageBox(const QString& title, const QString& text, QWidget* parent) {
    MessageBox box(QMessageBox::NoIcon, title, text, Placement::CentredInWorkArea, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

void ShowErrorBox(const QString& title, const QString& text, QWidget* parent) {
    MessageBox box(QMessageBox::Critical, title, text, Placement::OverParent, parent);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace kvadrat
