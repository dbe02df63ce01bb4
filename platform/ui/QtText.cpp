#include "QtText.h"

#include "Cp1250.h"

QString FromCp1250(const std::string& bytes) {
    return QString::fromStdString(platform::Cp1250ToUtf8(bytes));
}

std::string ToCp1250(const QString& text) {
    return platform::Utf8ToCp1250(text.toStdString());
}
