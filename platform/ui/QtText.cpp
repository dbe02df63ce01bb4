/*
 * Converts between Windows-1250 bytes and QString by way of UTF-8, and turns a typed decimal into
 * link-layer text with "." as its separator.
 */
#include "QtText.h"

#include <QLocale>
#include <string_view>

#include "Cp1250.h"

QString FromCp1250(const std::string& bytes) {
    const std::string_view shown(bytes.c_str()); // up to the first zero byte
    return QString::fromStdString(platform::Cp1250ToUtf8(shown));
}

std::string ToCp1250(const QString& text) {
    return platform::Utf8ToCp1250(text.toStdString());
}

QString UserDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

std::string FixedPointEntry(const QString& text) {
    // Replaces in a copy, so the caller's text is untouched; for example "1,5" under a comma
    // locale becomes "1.5".
    return ToCp1250(QString(text).replace(UserDecimalSeparator(), QStringLiteral(".")));
}
