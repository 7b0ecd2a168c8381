// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window tests: a folder with the program's text files as the
// current directory, the window made as start-up makes it, and a watcher that
// answers every modal box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "ui/form1.h"

namespace kvadrat::test {

// Each test file that links the shared main (window_test_main.cpp) defines
// it: the test object QTest runs, made over the application.
std::unique_ptr<QObject> MakeWindowTest(TApplication& app);

// A fresh folder as the current directory, holding the named data files.
class DataFolder {
public:
    explicit DataFolder(const QStringList& files = {"t14_zadani.txt", "t14_Butt1.txt", "t14_Butt2.txt",
                                                    "t14_Butt3.txt"}) {
        previous_ = QDir::currentPath();
        for (const QString& name : files) QFile::copy(QStringLiteral(KVADRAT_DATA_DIR "/") + name, dir_.filePath(name));
        QDir::setCurrent(dir_.path());
    }
    ~DataFolder() { QDir::setCurrent(previous_); }
    QString Path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Creates the window the way start-up does: design, then FormCreate in its guard.
inline std::unique_ptr<TForm1> CreateForm(TApplication& app) {
    auto form = std::make_unique<TForm1>(app);
    try {
        form->FormCreate();
    } catch (...) {
        app.HandleException();
    }
    return form;
}

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

// While it lives, every message box that comes up modally is recorded and
// closed with its first button, as a user pressing OK would, unless the
// inspection closed it.
class BoxAnswerer {
public:
    BoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // An inspection that waits for events must not see its own box again.
            if (!box || !box->isVisible() || busy_) return;
            SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}};
            for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
            boxes.push_back(seen);
            busy_ = true;
            if (inspect) inspect(*box);
            busy_ = false;
            if (box->isVisible()) box->buttons().first()->click();
        });
        timer_.start();
    }
    std::vector<SeenBox> boxes;
    // Runs on each box before it is closed.
    std::function<void(QMessageBox&)> inspect;

private:
    QTimer timer_;
    bool busy_ = false;
};

}  // namespace kvadrat::test
