// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTranslator>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

#include "app/locale_watch.h"
#include "app/sigterm_watch.h"
#include "solver/extended.h"
#include "solver/number_text.h"
#include "ui/data_folder.h"
#include "ui/form1.h"
#include "ui/qt_text.h"
#include "ui/random.h"

namespace kvadrat {

namespace {

// Hints come up after the pointer has rested 500 ms on a hinted box.
class HintTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The program's message box: its text is plain, can be selected, and Ctrl+C
// copies all of it when nothing is selected. A text the label cannot show
// within the screen goes into a read-only text area that scrolls: a label
// grows with its text, off the screen and its OK button with it, and takes
// long to lay out a long one.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr)
        : QMessageBox(icon, title, text, NoButton, parent) {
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
    // QDialog keeps the box on the screen counting only the left and top of
    // its frame, so over a window that reaches past the screen's right or
    // bottom edge the rest of the frame stuck out.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QRect available = screen()->availableGeometry();
        const QRect frame = frameGeometry();
        if (available.contains(frame) || frame.width() > available.width() || frame.height() > available.height())
            return;
        const int x = std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1);
        const int y = std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1);
        move(x, y);
        setAttribute(Qt::WA_Moved, false);  // still placed by the dialog, not by the program
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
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
    void ShowLongTextInArea() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!label || !grid) return;
        // The box without the text, measured with the label out of the layout.
        label->hide();
        const QSize rest = grid->totalMinimumSize();
        // At most three quarters of the screen, which leaves room for any frame.
        const QSize screen_size = screen()->availableGeometry().size();
        const QSize room = screen_size * 3 / 4;
        // QMessageBox wraps a text no narrower than its soft limit and widens
        // the box for a long word up to its hard limit.
        const int soft_limit = std::min(screen_size.width() / 2, 500);
        const int hard_limit =
            screen_size.width() <= 1024 ? screen_size.width() : std::min(screen_size.width() - 480, 1000);
        const int widest = std::min(room.width(), hard_limit) - rest.width();
        const int highest = room.height() - rest.height();
        const QRect wrapped = QFontMetrics(label->font())
                                  .boundingRect(QRect(0, 0, std::min(soft_limit, widest), INT_MAX / 2),
                                                Qt::TextWordWrap, text());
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

    QPlainTextEdit* area_ = nullptr;
};

struct FailureDescription {
    QString class_name;
    QString message;
    const void* address = nullptr;
};

QString Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : name);
}

FailureDescription Describe(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return {QString::fromLatin1(e.ClassName()), ToQString(e.Message()), e.Address()};
    } catch (const std::exception& e) {
        return {Demangled(typeid(e).name()), QString::fromUtf8(e.what()), nullptr};
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return {type ? Demangled(type->name()) : QStringLiteral("unknown"), QString(), nullptr};
    }
}

QString ExecutableName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The last-resort box: modal, error icon, its own caption. Also on stderr,
// where a program started from a terminal is expected to say why it stopped.
void ShowLastResortBox(std::exception_ptr failure) {
    const FailureDescription what = Describe(failure);
    const QString text = LastResortText(what.class_name.toUtf8().constData(), ExecutableName(), what.address,
                                        what.message);
    std::fputs(text.toUtf8().constData(), stderr);
    MessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace

QString TitleFromExecutable(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0) name.truncate(stop);
    if (name.isEmpty()) return name;
    // The first character keeps its case, even when it takes two UTF-16 units.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString FailureReportText(std::u16string_view message) {
    QString text = ToQString(message);
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

QString LastResortText(const char* class_name, const QString& module, const void* address,
                       const QString& message) {
    QString text = QStringLiteral("Exception %1 in module %2 at %3.\n")
                       .arg(QString::fromUtf8(class_name), module,
                            QStringLiteral("%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QChar(u'0')).toUpper());
    text += message;
    if (!message.isEmpty() && !message.endsWith(u'.')) text += u'.';
    return text + u'\n';
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Title = TitleFromExecutable(applicationFilePath());
    setStyle(new HintTimingStyle);
    // Qt 6.4 gives a plain top-level QWidget the role Client, which AT-SPI
    // calls a filler; screen readers announce a window by the role frame.
    QAccessible::installFactory([](const QString& key, QObject* object) -> QAccessibleInterface* {
        auto* widget = qobject_cast<QWidget*>(object);
        if (key == QLatin1String("QWidget") && widget && widget->isWindow())
            return new QAccessibleWidget(widget, QAccessible::Window);
        return nullptr;
    });
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" KVADRAT_APP_ID ".png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // Lets the desktop match the window to its menu entry.
    setDesktopFileName(QStringLiteral(KVADRAT_APP_ID));
    // Qt's own texts (the edit boxes' context menu, standard buttons) in the
    // language the environment names; the program's own texts are its own.
    auto* qt_texts = new QTranslator(this);
    if (qt_texts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt_texts);
    else
        delete qt_texts;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        return true;
    }
}

void TApplication::HandleException() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const std::exception_ptr failure = std::current_exception();
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        // The silent kind.
    } catch (const Exception& e) {
        ShowException(e);
    } catch (...) {
        // Not one of the program's kinds: the last-resort box, and the program goes on.
        ShowLastResortBox(failure);
    }
}

void TApplication::ShowException(const Exception& failure) {
    MessageBox box(QMessageBox::Critical, Title, FailureReportText(failure.Message()), activeWindow());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TApplication::ShowPlainMessage(std::u16string_view text) {
    MessageBox box(QMessageBox::NoIcon, Title, ToQString(text), activeWindow());
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

int Run(int& argc, char** argv, const std::function<void(TApplication&, QWidget&)>& observe) {
    PrepareFloatingPoint();
    ReadLocaleFormatSettings();
    Randomize();
    TApplication app(argc, argv);
    try {
        // A session's end sends SIGTERM: the boxes and the window close as the
        // user would close them, and the program ends with 0.
        bool session_ended = false;
        TForm1* window = nullptr;
        const SigtermWatch sigterm([&] {
            session_ended = true;
            // Each box returns from its exec once this handler is done.
            std::vector<QWidget*> closed;
            while (QWidget* modal = QApplication::activeModalWidget()) {
                if (std::find(closed.begin(), closed.end(), modal) != closed.end()) break;
                closed.push_back(modal);
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
            }
            if (window) window->close();
        });
        LocaleWatch locale_watch;
        // A failure report during creation must not end the program when it
        // closes while no window is shown yet.
        app.setQuitOnLastWindowClosed(false);
        TForm1 form(app);
        window = &form;
        form.SetDataFolder(FindDataFolder());
        try {
            form.FormCreate();
        } catch (...) {
            app.HandleException();
        }
        if (observe) observe(app, form);
        if (session_ended) return 0;
        form.show();
        app.setQuitOnLastWindowClosed(true);
        return app.exec();
    } catch (...) {
        ShowLastResortBox(std::current_exception());
        return 1;
    }
}

}  // namespace kvadrat
