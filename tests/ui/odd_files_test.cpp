// SPDX-License-Identifier: GPL-3.0-or-later
// Odd files in place of the program's text files, through the window: the
// assignment at start and a fragment after a button. Each either shows the
// text as read or brings the failure report naming the file, leaves the
// panel as it was, and the window works on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <random>

#include "app/application.h"
#include "ui/form1.h"
#include "ui/panel_file.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::BoxAnswerer;
using kvadrat::test::CreateForm;
using kvadrat::test::DataFolder;

namespace {

enum Fixture { Bytes, Folder, Unreadable, DanglingLink, Sparse };

const QString kShownNul = QStringLiteral("\u2400");

// The window's panel as it holds the text: one block per line (toPlainText
// would make non-breaking spaces plain ones).
QString Shown(const TMemo* memo) { return memo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'); }

// What a panel shows for these bytes as the reader decodes them: one line per
// CR LF, a NUL as its symbol.
QString ShownAsRead(const QByteArray& bytes) {
    const std::string_view view(bytes.data(), std::size_t(bytes.size()));
    const std::u16string text = MakeLineBreaksCrLf(DecodePanelBytes(view, u"x"));
    return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(0), kShownNul);
}

// Random bytes with every value among them, NUL, CR and LF included.
QByteArray RandomBytes() {
    std::mt19937 random(14);
    QByteArray bytes(4096, '\0');
    for (char& byte : bytes) byte = char(random());
    for (int value = 0; value < 256; ++value) bytes[value * 16] = char(value);
    return bytes;
}

// Lines of 16 bytes filling size bytes exactly.
QByteArray Lines(qint64 size) {
    QByteArray bytes;
    while (bytes.size() < size) bytes += "0123456789abcd\r\n";
    bytes.truncate(size);
    return bytes;
}

// When asked, runs as another user than root while it lives: root reads
// every file. Only the effective user changes, so root comes back after.
class NotRoot {
public:
    explicit NotRoot(bool asked) {
        if (asked && geteuid() == 0) dropped_ = seteuid(65534) == 0;
    }
    ~NotRoot() {
        if (dropped_ && seteuid(0) != 0) std::abort();
    }
    // Root still, so an unreadable file cannot be made.
    bool Refused() const { return geteuid() == 0; }

private:
    bool dropped_ = false;
};

// Puts the odd file in place of name in the current directory.
bool Make(Fixture fixture, const QString& name, const QByteArray& bytes, qint64 size) {
    QFile::remove(name);
    switch (fixture) {
        case Bytes:
        case Unreadable: {
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
            file.close();
            return fixture == Bytes || chmod(qPrintable(name), 0) == 0;
        }
        case Folder: return QDir().mkdir(name);
        case DanglingLink: return QFile::link(QStringLiteral("gone.txt"), name);
        case Sparse: {
            const int fd = open(qPrintable(name), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return false;
            const bool sized = ftruncate(fd, size) == 0;
            close(fd);
            return sized;
        }
    }
    return false;
}

// The good file back in place of the odd one.
bool Restore(const QString& name) {
    if (QFileInfo(name).isDir()) QDir().rmdir(name);
    else QFile::remove(name);
    return QFile::copy(QStringLiteral(KVADRAT_DATA_DIR "/") + name, name);
}

QString GoodShown(const QString& name) {
    QFile file(QStringLiteral(KVADRAT_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? ShownAsRead(file.readAll()) : QString();
}

// 1, 2, 1 gives -1 and -1.
void SolvesAsUsual(TForm1& form, QPushButton* button) {
    form.Edit1->setText(QStringLiteral("1"));
    form.Edit2->setText(QStringLiteral("2"));
    form.Edit3->setText(QStringLiteral("1"));
    form.Edit4->clear();
    form.Edit5->clear();
    button->click();
    QCOMPARE(form.Edit4->text(), QStringLiteral("-1"));
    QCOMPARE(form.Edit5->text(), QStringLiteral("-1"));
}

}  // namespace

class OddFilesTest : public QObject {
    Q_OBJECT
public:
    explicit OddFilesTest(TApplication& app) : app_(app) {}

private slots:
    // In place of the assignment, read by FormCreate.
    void oddAssignment() {
        QFETCH(int, fixture);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, shown);
        QFETCH(QString, report);
        const QString name = QStringLiteral("t14_zadani.txt");
        DataFolder folder({"t14_Butt1.txt", "t14_Butt2.txt", "t14_Butt3.txt"});
        QVERIFY(OpenToOthers(folder));
        QVERIFY(Make(Fixture(fixture), name, bytes, size));
        BoxAnswerer answerer;
        std::unique_ptr<TForm1> form;
        {
            const NotRoot user(fixture == Unreadable);
            if (fixture == Unreadable && user.Refused()) QSKIP("running as root, which reads every file");
            form = CreateForm(app_);
        }
        ExpectOutcome(answerer, form->Memo2, QStringLiteral("Memo2"), shown, report, name);
        if (QTest::currentTestFailed()) return;

        SolvesAsUsual(*form, form->Button1);
        if (QTest::currentTestFailed()) return;
        QVERIFY(Restore(name));
        form->Memo2->LoadFromFile(name.toStdString());
        QCOMPARE(Shown(form->Memo2), GoodShown(name));
        QCOMPARE(answerer.boxes.size(), std::size_t(report.isEmpty() ? 0 : 1));
    }
    void oddAssignment_data() { Table(); }

    // In place of each fragment, read after its button with the box ticked:
    // the roots come first, then the load.
    void oddFragment() {
        QFETCH(int, fixture);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, shown);
        QFETCH(QString, report);
        DataFolder folder;
        QVERIFY(OpenToOthers(folder));
        auto form = CreateForm(app_);
        form->CheckBox1->setChecked(true);
        QPushButton* const buttons[] = {form->Button1, form->Button2, form->Button3};
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("t14_Butt%1.txt").arg(i + 1);
            const QString before = Shown(form->Memo1);
            QVERIFY(Make(Fixture(fixture), name, bytes, size));
            BoxAnswerer answerer;
            {
                const NotRoot user(fixture == Unreadable);
                if (fixture == Unreadable && user.Refused()) QSKIP("running as root, which reads every file");
                SolvesAsUsual(*form, buttons[i]);
            }
            if (QTest::currentTestFailed()) return;
            ExpectOutcome(answerer, form->Memo1, before, shown, report, name);
            if (QTest::currentTestFailed()) return;

            QVERIFY(Restore(name));
            buttons[i]->click();
            QCOMPARE(Shown(form->Memo1), GoodShown(name));
        }
    }
    void oddFragment_data() { Table(); }

private:
    static void Table() {
        QTest::addColumn<int>("fixture");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("shown");   // lines joined by '\n', or
        QTest::addColumn<QString>("report");  // the failure report, %1 the file's full path

        const QString too_large = QStringLiteral("Cannot open file \"%1\". File too large.");
        QTest::newRow("empty") << int(Bytes) << QByteArray() << qint64(0) << QString() << QString();
        QTest::newRow("random bytes, read as windows-1250")
            << int(Bytes) << RandomBytes() << qint64(0) << ShownAsRead(RandomBytes()) << QString();
        QTest::newRow("invalid UTF-8 after the mark")
            << int(Bytes)
            << QByteArray(
                   "\xEF\xBB\xBFP\xC5\x99"
                   "\xC3(")
            << qint64(0) << QString() << QStringLiteral("File \"%1\" is not valid UTF-8 text.");
        QTest::newRow("folder") << int(Folder) << QByteArray() << qint64(0) << QString()
                                << QStringLiteral("Cannot open file \"%1\". Is a directory.");
        QTest::newRow("no read permission") << int(Unreadable) << QByteArray("x") << qint64(0) << QString()
                                            << QStringLiteral("Cannot open file \"%1\". Permission denied.");
        QTest::newRow("link to a missing file")
            << int(DanglingLink) << QByteArray() << qint64(0) << QString()
            << QStringLiteral("Cannot open file \"%1\". No such file or directory.");
        QTest::newRow("largest a panel takes") << int(Bytes) << Lines(kMaxPanelFileBytes) << qint64(0)
                                               << QString::fromLatin1("0123456789abcd\n").repeated(65536) << QString();
        QTest::newRow("one byte more") << int(Bytes) << Lines(kMaxPanelFileBytes + 1) << qint64(0) << QString()
                                       << too_large;
        // Sparse: no disk used, and refused before a byte is read.
        QTest::newRow("100 MiB") << int(Sparse) << QByteArray() << (qint64(100) << 20) << QString() << too_large;
        QTest::newRow("2 GiB") << int(Sparse) << QByteArray() << (qint64(1) << 31) << QString() << too_large;
    }

    // The other user whom the unreadable file refuses may enter the folder.
    static bool OpenToOthers(const DataFolder& folder) {
        return QFile::setPermissions(
            folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }

    static void ExpectOutcome(const BoxAnswerer& answerer, const TMemo* memo, const QString& before,
                              const QString& shown, const QString& report, const QString& name) {
        if (report.isEmpty()) {
            QVERIFY(answerer.boxes.empty());
            QCOMPARE(Shown(memo), shown);
            return;
        }
        QCOMPARE(answerer.boxes.size(), std::size_t(1));
        QCOMPARE(answerer.boxes.front().text, report.arg(QDir::currentPath() + u'/' + name));
        QCOMPARE(answerer.boxes.front().icon, QMessageBox::Critical);
        QCOMPARE(Shown(memo), before);
    }

    TApplication& app_;
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication& app) {
    return std::make_unique<OddFilesTest>(app);
}

#include "odd_files_test.moc"
