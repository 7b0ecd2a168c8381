// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProxyStyle>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/failure_report.h"
#include "app/locale_watch.h"
#include "app/message_box.h"
#include "app/sigterm_watch.h"
#include "solver/click_outcome.h"
#include "solver/extended.h"
#include "solver/format_settings.h"
#include "ui/data_folder.h"
#include "ui/form1.h"
#include "ui/qt_text.h"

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

// The last-resort box: modal, error icon, its own caption. Also on stderr,
// where a program started from a terminal is expected to say why it stopped.
void ShowLastResortBox(std::exception_ptr failure) {
    const QString text = LastResortReport(failure);
    std::fputs(text.toUtf8().constData(), stderr);
    ShowErrorBox(QStringLiteral("Application Error"), text);
}

// The window a plain message belongs to: the active one, else the program's
// window, which is not active yet again when a second message follows a first.
QWidget* PlainMessageParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && dynamic_cast<TForm1*>(window)) return window;
    return nullptr;
}

}  // namespace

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
    // Read as PNG and nothing else: left to guess, Qt loads every image
    // format plugin to ask it, a start-up cost for nothing.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256}) {
        QImageReader png(QStringLiteral(":/icons/%1x%1/apps/" KVADRAT_APP_ID ".png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(png.read()));
    }
    setWindowIcon(icon);
    // Lets the desktop match the window to its menu entry.
    setDesktopFileName(QStringLiteral(KVADRAT_APP_ID));
    // Qt's own texts (the edit boxes' context menu, standard buttons) in the
    // language the environment names; the program's own texts are its own.
    auto* qt_texts = new QTranslator(this);
    if (qt_texts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt_texts);
    else delete qt_texts;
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
    ShowErrorBox(Title, ToQString(FailureReportText(failure.Message())), activeWindow());
}

void TApplication::ShowPlainMessage(std::u16string_view text) {
    ShowPlainMessageBox(Title, ToQString(text), PlainMessageParent());
}

int Run(int& argc, char** argv, const std::function<void(TApplication&, QWidget&)>& observe,
        const StartOptions& options) {
    PrepareFloatingPoint();
    ReadLocaleFormatSettings();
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
        if (options.lab) Guarded(app, [&form] { form.OpenLab(); });
        app.setQuitOnLastWindowClosed(true);
        return app.exec();
    } catch (...) {
        ShowLastResortBox(std::current_exception());
        return 1;
    }
}

}  // namespace kvadrat
