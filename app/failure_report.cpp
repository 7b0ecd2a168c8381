// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/failure_report.h"

#include <cxxabi.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "solver/failures.h"
#include "ui/qt_text.h"

namespace kvadrat {

namespace {

QString Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : name);
}

struct FailureDescription {
    QString class_name;
    QString message;
    const void* address = nullptr;
};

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

QString ExecutableName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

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

QString LastResortText(const QString& class_name, const QString& module, const void* address, const QString& message) {
    QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n")
            .arg(class_name, module,
                 QStringLiteral("%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QChar(u'0')).toUpper());
    text += message;
    if (!message.isEmpty() && !message.endsWith(u'.')) text += u'.';
    return text + u'\n';
}

QString LastResortReport(std::exception_ptr failure) {
    const FailureDescription what = Describe(failure);
    return LastResortText(what.class_name, ExecutableName(), what.address, what.message);
}

}  // namespace kvadrat
