// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/locale_watch.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>

#include <cstdlib>
#include <string>

#include "solver/format_settings.h"

namespace kvadrat {

namespace {

const QString kService = QStringLiteral("org.freedesktop.locale1");
const QString kPath = QStringLiteral("/org/freedesktop/locale1");
const QString kInterface = QStringLiteral("org.freedesktop.locale1");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLocaleProperty = QStringLiteral("Locale");

// "as" arrives as a QStringList, or still marshalled when nested in a variant.
QStringList ToStringList(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) return qdbus_cast<QStringList>(value.value<QDBusArgument>());
    return value.toStringList();
}

// The value of "KEY=value" in localed's list, empty when the key is absent.
QString Entry(const QStringList& entries, QStringView key) {
    for (const QString& entry : entries) {
        if (entry.size() > key.size() && entry.startsWith(key) && entry[key.size()] == u'=')
            return entry.mid(key.size() + 1);
    }
    return {};
}

}  // namespace

LocaleWatch::LocaleWatch(QObject* parent) : QObject(parent), bus_(QDBusConnection::systemBus()) {
    // Naming the service lets Qt follow its owner: localed is started on
    // demand and leaves when idle, so it may well not be running now.
    bus_.connect(kService, kPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool LocaleWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
        ++generation_;
        ReadLocaleFormatSettings();
        emit formatSettingsRead();
    }
    return QObject::eventFilter(watched, event);
}

void LocaleWatch::onPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    if (interfaceName != kInterface) return;
    if (const auto value = changed.constFind(kLocaleProperty); value != changed.cend()) {
        ++generation_;
        ReadFromSystemLocale(ToStringList(*value));
    } else if (invalidated.contains(kLocaleProperty)) {
        FetchSystemLocale();
    }
}

void LocaleWatch::FetchSystemLocale() {
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kPropertiesInterface, QStringLiteral("Get"));
    get << kInterface << kLocaleProperty;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation = ++generation_] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A failed Get leaves the format as it is: nothing new is known.
        if (reply.isError() || generation != generation_) return;
        ReadFromSystemLocale(ToStringList(reply.value().variant()));
    });
}

void LocaleWatch::ReadFromSystemLocale(const QStringList& entries) {
    // LC_ALL set for this process overrides the system, as it would at start.
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
        ReadLocaleFormatSettingsFrom(all);
    } else {
        QString name = Entry(entries, u"LC_NUMERIC");
        if (name.isEmpty()) name = Entry(entries, u"LANG");
        ReadLocaleFormatSettingsFrom(name.toStdString());
    }
    emit formatSettingsRead();
}

}  // namespace kvadrat
