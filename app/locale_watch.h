// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the number format again when the system announces that its regional
// settings changed.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QEvent;

namespace kvadrat {

// Two announcements are followed: systemd-localed's PropertiesChanged for its
// Locale property on the system bus (the one Linux has), and Qt's LocaleChange
// event on the application object (where a platform sends one). Without a
// system bus or localed the watch simply never fires.
class LocaleWatch : public QObject {
    Q_OBJECT
public:
    explicit LocaleWatch(QObject* parent = nullptr);

signals:
    // CurrentFormatSettings has been read again.
    void formatSettingsRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onPropertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);

private:
    void FetchSystemLocale();
    void ReadFromSystemLocale(const QStringList& entries);

    QDBusConnection bus_;
    // Bumped by every announcement, so that a late Get reply cannot undo a
    // newer value.
    quint64 generation_ = 0;
};

}  // namespace kvadrat
