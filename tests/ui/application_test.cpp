// The application shell: the title rule, the failure report's text rule, the
// guards and what each kind of failure shows.
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <stdexcept>

#include "app/application.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

using namespace kvadrat;
using kvadrat::test::BoxAnswerer;

namespace {

// Throws whatever it is given from its own event handling.
class Thrower : public QObject {
public:
    std::function<void()> fail;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) fail();
        return QObject::event(event);
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
public:
    explicit ApplicationTest(TApplication& app) : app_(app) {}

private slots:
    void titleFromExecutable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << "/opt/x/ROOTS.EXE" << "Roots";
        QTest::newRow("cut at the first full stop") << "/opt/x/quad.solver.exe" << "quad";
        QTest::newRow("first character keeps its case") << "/usr/bin/kvadrat" << "kvadrat";
        QTest::newRow("Czech letters lowered") << "/x/ŽLUŤOUČKÝ.bin" << "Žluťoučký";
        QTest::newRow("dot file gives nothing") << "/x/.hidden" << "";
        QTest::newRow("astral first character") << "/x/\U0001D400BC" << "\U0001D400bc";
    }
    void titleFromExecutable() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromExecutable(path), title);
    }

    void failureReportText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Floating point overflow" << "Floating point overflow.";
        QTest::newRow("digit") << "code 7" << "code 7.";
        QTest::newRow("colon") << "reason:" << "reason:.";
        QTest::newRow("question mark") << "why?" << "why?.";
        QTest::newRow("Czech letter") << "chyba ž" << "chyba ž.";
        QTest::newRow("quote of a text") << "'x' is not a valid floating point value"
                                         << "'x' is not a valid floating point value.";
        QTest::newRow("full stop") << "done." << "done.";
        QTest::newRow("exclamation") << "Chyba!" << "Chyba!";
        QTest::newRow("parenthesis") << "(x)" << "(x)";
        QTest::newRow("comma") << "a," << "a,";
        QTest::newRow("hyphen") << "a-" << "a-";
        QTest::newRow("quotation mark") << "\"a\"" << "\"a\"";
        QTest::newRow("blank") << "a " << "a ";
        QTest::newRow("empty") << "" << "";
    }
    void failureReportText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(FailureReportText(ToU16String(message)), shown);
    }

    // What reaches the user from the event loop's guard.
    void guardShowsEachKindOfFailure() {
        Thrower thrower;
        BoxAnswerer answerer;
        const auto post = [&](std::function<void()> fail) {
            thrower.fail = std::move(fail);
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        };
        post([] { throw EAbort(u"never shown"); });
        QVERIFY(answerer.boxes.empty());

        post([] { throw EConvertError(u"<b>not</b> markup"); });
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].text, QStringLiteral("<b>not</b> markup."));
        QCOMPARE(answerer.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(answerer.boxes[0].title, app_.Title);

        post([] { throw EConvertError(u""); });
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        QCOMPARE(answerer.boxes[1].text, QString());

        // Not one of the program's kinds: the last-resort box, and the program goes on.
        post([] { throw std::runtime_error("disk on fire"); });
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
        QCOMPARE(answerer.boxes[2].title, QStringLiteral("Application Error"));
        QVERIFY2(answerer.boxes[2].text.startsWith(QStringLiteral("Exception std::runtime_error in module ")),
                 qPrintable(answerer.boxes[2].text));
        QVERIFY(answerer.boxes[2].text.endsWith(QStringLiteral("\ndisk on fire.\n")));

        post([] {});
        QCOMPARE(answerer.boxes.size(), std::size_t{3});
    }

    // The whole message can be copied, markup and all, as the plain text it is.
    void boxTextIsCopiedWhole() {
        BoxAnswerer answerer;
        QString copied;
        answerer.inspect = [&copied](QMessageBox& box) {
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
        };
        const QString text = QStringLiteral("'<i>%1</i>' is not a valid floating point value").arg(QString(5000, u'9'));
        app_.ShowPlainMessage(ToU16String(text));
        QCOMPARE(copied, text);
        try {
            throw EConvertError(ToU16String(text));
        } catch (...) {
            app_.HandleException(nullptr);
        }
        QCOMPARE(copied, text + u'.');
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
    }

    void lastResortText() {
        QCOMPARE(LastResortText("EOverflow", QStringLiteral("kvadrat"), reinterpret_cast<const void*>(0x4a2f10),
                                QStringLiteral("Floating point overflow")),
                 QStringLiteral("Exception EOverflow in module kvadrat at 00000000004A2F10.\nFloating point overflow.\n"));
        QCOMPARE(LastResortText("EAbort", QStringLiteral("kvadrat"), nullptr, QString()),
                 QStringLiteral("Exception EAbort in module kvadrat at 0000000000000000.\n\n"));
    }

private:
    TApplication& app_;
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    ApplicationTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
