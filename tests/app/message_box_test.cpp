// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's message boxes take from QMessageBox's insides, checked
// on Qt's own QMessageBox: when a Qt version names the label otherwise,
// lays the box out in something else than a grid, or wraps and widens the
// text at other widths, this test fails before the boxes go wrong.
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/message_box.h"
#include "ui_test_support.h"

using namespace kvadrat;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void labelIsNamedAndSetInTheGrid_data() {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain message") << int(QMessageBox::NoIcon) << QStringLiteral("Chyba v zadaném čísle!");
        QTest::newRow("failure report") << int(QMessageBox::Critical) << QStringLiteral("Floating point overflow.");
    }
    void labelIsNamedAndSetInTheGrid() {
        QFETCH(int, icon);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Icon(icon), QStringLiteral("kvadrat"), text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = qt_message_box::TextLabel(box);
        QVERIFY2(label, "no QLabel named qt_msgbox_label");
        QCOMPARE(label->text(), text);
        QVERIFY(label->isVisible());
        QGridLayout* grid = qt_message_box::Grid(box);
        QVERIFY2(grid, "the box's layout is no grid");
        QVERIFY(grid->indexOf(label) >= 0);
        // The label is the one shown with the text: no other label carries it.
        for (const QLabel* other : box.findChildren<QLabel*>())
            if (other != label) QVERIFY(other->text() != text);
    }

    // QMessageBox makes a box with a wrapped text exactly as wide as the soft
    // limit, and one with a word too long for the screen as wide as the hard one.
    void widthLimitsAreQts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hard");
        QString words;
        while (words.size() < 2000) words += QStringLiteral("slovo ");
        QTest::newRow("many words wrap at the soft limit") << words.trimmed() << false;
        QTest::newRow("one long word takes the hard limit") << QString(4000, u'9') << true;
    }
    void widthLimitsAreQts() {
        QFETCH(QString, text);
        QFETCH(bool, hard);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kvadrat"), text, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int work_area = box.screen()->availableGeometry().width();
        const int expected =
            hard ? qt_message_box::HardWidthLimit(work_area) : qt_message_box::SoftWidthLimit(work_area);
        QCOMPARE(box.width(), expected);
    }
};

std::unique_ptr<QObject> kvadrat::test::MakeWindowTest(TApplication&) { return std::make_unique<MessageBoxTest>(); }

#include "message_box_test.moc"
