// SPDX-License-Identifier: GPL-3.0-or-later
// LocaleWatch on a private bus started by the test, where a stand-in plays
// localed: it owns org.freedesktop.locale1, exports Locale and announces
// changes the way localed does.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "app/locale_watch.h"
#include "solver/format_settings.h"

#include "environment_guard.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.locale1");
const QString kPath = QStringLiteral("/org/freedesktop/locale1");
const QString kInterface = QStringLiteral("org.freedesktop.locale1");

class StandInLocaled : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.locale1")
    Q_PROPERTY(QStringList Locale READ Locale)
public:
    QStringList Locale() const { return entries; }
    QStringList entries;
};

QString Separator() { return QString(QChar(kvadrat::CurrentFormatSettings.DecimalSeparator)); }

}  // namespace

class LocaleWatchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void namedLocaleIgnoresTheEnvironment_data();
    void namedLocaleIgnoresTheEnvironment();
    void announcedLocale_data();
    void announcedLocale();
    void invalidatedLocaleIsFetched();
    void otherAnnouncementsChangeNothing_data();
    void otherAnnouncementsChangeNothing();
    void serviceStartedAfterTheWatch();
    void localeChangeEventRereadsTheEnvironment_data();
    void localeChangeEventRereadsTheEnvironment();

private:
    bool Announce(QDBusConnection connection, const QString& interfaceName, const QVariantMap& changed,
                  const QStringList& invalidated);
    bool Settle();

    QTemporaryDir busDir_;
    QProcess bus_;
    std::unique_ptr<QDBusConnection> standInBus_;
    std::unique_ptr<QDBusConnection> impostorBus_;
    StandInLocaled standIn_;
    // The locale variables for one test function; the system bus's address for all.
    std::optional<kvadrat::test::EnvironmentGuard> environment_, bus_address_;

    // A null value unsets the variable.
    void SetVariable(const char* name, const QByteArray& value) {
        environment_->Set(name, value.isNull() ? nullptr : value.constData());
    }
};

void LocaleWatchTest::initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("LOCPATH"), "the test locales are found through LOCPATH");
    QVERIFY(busDir_.isValid());
    const QString config = busDir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(busDir_.path())
                   .toUtf8());
    file.close();

    bus_.setProgram(QStringLiteral(KVADRAT_DBUS_DAEMON));
    bus_.setArguments(
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    // The bus goes with the test even when the test dies on a signal.
    bus_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    bus_.start();
    QVERIFY2(bus_.waitForStarted(), qPrintable(bus_.errorString()));
    while (!bus_.canReadLine() && bus_.waitForReadyRead(10000)) {}
    const QByteArray address = bus_.readLine().trimmed();
    // Its complaints (such as a refused fd limit) matter only when it fails.
    QVERIFY2(!address.isEmpty(), bus_.readAllStandardError().constData());

    // Before anything asks for the system bus: Qt connects to it only once.
    bus_address_.emplace(kvadrat::test::EnvironmentGuard::Values{{"DBUS_SYSTEM_BUS_ADDRESS", address.constData()}});
    QVERIFY(QDBusConnection::systemBus().isConnected());

    standInBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("stand-in")));
    impostorBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("impostor")));
    QVERIFY(standInBus_->isConnected() && impostorBus_->isConnected());
    QVERIFY(standInBus_->registerObject(kPath, &standIn_, QDBusConnection::ExportAllProperties));
    QVERIFY(standInBus_->registerService(kService));
}

void LocaleWatchTest::init() {
    environment_.emplace(
        kvadrat::test::EnvironmentGuard::Values{{"LC_ALL", nullptr}, {"LC_NUMERIC", nullptr}, {"LANG", "C"}});
    kvadrat::ReadLocaleFormatSettings();
    QCOMPARE(Separator(), QStringLiteral("."));
    standIn_.entries = {QStringLiteral("LANG=C")};
}

void LocaleWatchTest::cleanupTestCase() {
    impostorBus_.reset();
    standInBus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    bus_.kill();
    bus_.waitForFinished();
    bus_address_.reset();
}

void LocaleWatchTest::cleanup() { environment_.reset(); }

bool LocaleWatchTest::Announce(QDBusConnection connection, const QString& interfaceName, const QVariantMap& changed,
                               const QStringList& invalidated) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interfaceName << changed << invalidated;
    if (!connection.send(signal)) return false;
    // Once the bus has answered this sender, it has passed the signal on.
    const QDBusMessage ping = connection.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    return ping.type() == QDBusMessage::ReplyMessage;
}

bool LocaleWatchTest::Settle() {
    // Calls on the watch's own connection come back in order: after the first
    // answer the watch has read what was announced before, after the second
    // any Get it sent in response has been answered too.
    for (int round = 0; round < 2; ++round) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kInterface << QStringLiteral("Locale");
        QDBusPendingCallWatcher answer(QDBusConnection::systemBus().asyncCall(get));
        QSignalSpy finished(&answer, &QDBusPendingCallWatcher::finished);
        if (!answer.isFinished() && !finished.wait(10000)) return false;
        if (answer.isError()) return false;
    }
    return true;
}

void LocaleWatchTest::namedLocaleIgnoresTheEnvironment_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("separator");
    QTest::newRow("C") << QByteArray("C") << QStringLiteral(".");
    QTest::newRow("ps_AF") << QByteArray("ps_AF.UTF-8") << QStringLiteral("\u066B");
    QTest::newRow("cs_CZ in ISO-8859-2") << QByteArray("cs_CZ.ISO-8859-2") << QStringLiteral(",");
    QTest::newRow("empty, not the environment") << QByteArray("") << QStringLiteral(".");
    QTest::newRow("cut by a NUL") << QByteArray("cs_CZ.UTF-8\0x", 13) << QStringLiteral(".");
    QTest::newRow("unknown") << QByteArray("xx_NOSUCH.UTF-8") << QStringLiteral(".");
}

void LocaleWatchTest::namedLocaleIgnoresTheEnvironment() {
    QFETCH(QByteArray, name);
    QFETCH(QString, separator);
    SetVariable("LC_ALL", "cs_CZ.UTF-8");
    kvadrat::CurrentFormatSettings.DecimalSeparator = u'?';
    kvadrat::ReadLocaleFormatSettingsFrom(std::string_view(name.constData(), name.size()));
    QCOMPARE(Separator(), separator);
}

void LocaleWatchTest::announcedLocale_data() {
    QTest::addColumn<QByteArray>("lcAll");  // of this process; null: unset
    QTest::addColumn<QByteArray>("lang");   // of this process
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("separator");
    const QByteArray unset;
    const QByteArray c("C");
    QTest::newRow("LC_NUMERIC") << unset << c << QStringList{"LANG=C", "LC_NUMERIC=cs_CZ.UTF-8"} << QStringLiteral(",");
    QTest::newRow("LC_NUMERIC before LANG")
        << unset << c << QStringList{"LANG=cs_CZ.UTF-8", "LC_NUMERIC=C"} << QStringLiteral(".");
    QTest::newRow("LC_NUMERIC that does not load")
        << unset << c << QStringList{"LANG=cs_CZ.UTF-8", "LC_NUMERIC=xx_NOSUCH.UTF-8"} << QStringLiteral(".");
    QTest::newRow("LC_NUMERIC two bytes")
        << unset << c << QStringList{"LC_NUMERIC=ps_AF.UTF-8"} << QStringLiteral("\u066B");
    QTest::newRow("LANG only") << unset << c << QStringList{"LANG=cs_CZ.UTF-8"} << QStringLiteral(",");
    QTest::newRow("LANG only, ISO-8859-2") << unset << c << QStringList{"LANG=cs_CZ.ISO-8859-2"} << QStringLiteral(",");
    QTest::newRow("empty LC_NUMERIC") << unset << c << QStringList{"LC_NUMERIC=", "LANG=cs_CZ.UTF-8"}
                                      << QStringLiteral(",");
    QTest::newRow("none, not this process's LANG")
        << unset << QByteArray("cs_CZ.UTF-8") << QStringList{} << QStringLiteral(".");
    QTest::newRow("LC_ALL wins over LC_NUMERIC")
        << QByteArray("C") << c << QStringList{"LC_NUMERIC=cs_CZ.UTF-8"} << QStringLiteral(".");
    QTest::newRow("LC_ALL wins over LANG")
        << QByteArray("cs_CZ.UTF-8") << c << QStringList{"LANG=C"} << QStringLiteral(",");
    QTest::newRow("empty LC_ALL counts as unset")
        << QByteArray("") << c << QStringList{"LANG=cs_CZ.UTF-8"} << QStringLiteral(",");
}

void LocaleWatchTest::announcedLocale() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lang);
    QFETCH(QStringList, entries);
    QFETCH(QString, separator);
    kvadrat::LocaleWatch watch;
    QSignalSpy read(&watch, &kvadrat::LocaleWatch::formatSettingsRead);
    SetVariable("LC_ALL", lcAll);
    SetVariable("LANG", lang);
    kvadrat::CurrentFormatSettings.DecimalSeparator = u'?';

    standIn_.entries = entries;
    QVERIFY(Announce(*standInBus_, kInterface, {{QStringLiteral("Locale"), entries}}, {}));
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(Separator(), separator);
}

void LocaleWatchTest::invalidatedLocaleIsFetched() {
    kvadrat::LocaleWatch watch;
    QSignalSpy read(&watch, &kvadrat::LocaleWatch::formatSettingsRead);
    // The value is only in the property, so the watch has to ask for it.
    standIn_.entries = {QStringLiteral("LANG=cs_CZ.UTF-8")};
    QVERIFY(Announce(*standInBus_, kInterface, {}, {QStringLiteral("Locale")}));
    // Settle() must wait out a fetch, or the test above would prove nothing.
    QVERIFY(Settle());
    QCOMPARE(read.count(), 1);
    QCOMPARE(Separator(), QStringLiteral(","));
}

void LocaleWatchTest::otherAnnouncementsChangeNothing_data() {
    QTest::addColumn<bool>("fromImpostor");
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QVariantMap>("changed");
    QTest::addColumn<QStringList>("invalidated");
    const QStringList czech{"LANG=cs_CZ.UTF-8"};
    QTest::newRow("another property") << false << kInterface << QVariantMap{{"VConsoleKeymap", QStringList{"cz"}}}
                                      << QStringList{};
    QTest::newRow("another property invalidated") << false << kInterface << QVariantMap{} << QStringList{"X11Layout"};
    QTest::newRow("Locale of another interface")
        << false << QStringLiteral("org.example.Other") << QVariantMap{{"Locale", czech}} << QStringList{"Locale"};
    QTest::newRow("not from the service") << true << kInterface << QVariantMap{{"Locale", czech}} << QStringList{};
}

void LocaleWatchTest::otherAnnouncementsChangeNothing() {
    QFETCH(bool, fromImpostor);
    QFETCH(QString, interfaceName);
    QFETCH(QVariantMap, changed);
    QFETCH(QStringList, invalidated);
    kvadrat::LocaleWatch watch;
    QSignalSpy read(&watch, &kvadrat::LocaleWatch::formatSettingsRead);
    // A wrong re-read would find Czech wherever it looked.
    standIn_.entries = {QStringLiteral("LANG=cs_CZ.UTF-8")};
    kvadrat::CurrentFormatSettings.DecimalSeparator = u'?';
    QVERIFY(Announce(fromImpostor ? *impostorBus_ : *standInBus_, interfaceName, changed, invalidated));
    QVERIFY(Settle());
    QCOMPARE(read.count(), 0);
    QCOMPARE(Separator(), QStringLiteral("?"));
}

void LocaleWatchTest::serviceStartedAfterTheWatch() {
    // localed is started on demand, so it is often not there yet.
    QVERIFY(standInBus_->unregisterService(kService));
    kvadrat::LocaleWatch watch;
    QSignalSpy read(&watch, &kvadrat::LocaleWatch::formatSettingsRead);
    QVERIFY(standInBus_->registerService(kService));
    const QStringList czech{"LC_NUMERIC=cs_CZ.UTF-8"};
    QVERIFY(Announce(*standInBus_, kInterface, {{QStringLiteral("Locale"), czech}}, {}));
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(Separator(), QStringLiteral(","));
}

void LocaleWatchTest::localeChangeEventRereadsTheEnvironment_data() {
    QTest::addColumn<QByteArray>("lcNumeric");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("separator");
    QTest::newRow("LANG") << QByteArray() << QByteArray("cs_CZ.UTF-8") << QStringLiteral(",");
    QTest::newRow("LC_NUMERIC") << QByteArray("ps_AF.UTF-8") << QByteArray("cs_CZ.UTF-8") << QStringLiteral("\u066B");
    QTest::newRow("back to C") << QByteArray() << QByteArray("C") << QStringLiteral(".");
}

void LocaleWatchTest::localeChangeEventRereadsTheEnvironment() {
    QFETCH(QByteArray, lcNumeric);
    QFETCH(QByteArray, lang);
    QFETCH(QString, separator);
    kvadrat::LocaleWatch watch;
    QSignalSpy read(&watch, &kvadrat::LocaleWatch::formatSettingsRead);
    SetVariable("LC_NUMERIC", lcNumeric);
    SetVariable("LANG", lang);
    kvadrat::CurrentFormatSettings.DecimalSeparator = u'?';

    QEvent language(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &language);
    QCOMPARE(read.count(), 0);
    QCOMPARE(Separator(), QStringLiteral("?"));

    QEvent locale(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &locale);
    QCOMPARE(read.count(), 1);
    QCOMPARE(Separator(), separator);
}

QTEST_GUILESS_MAIN(LocaleWatchTest)
#include "locale_watch_test.moc"
