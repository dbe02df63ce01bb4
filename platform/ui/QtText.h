// The windows' edge between Windows-1250 texts of the link layer and Qt's Unicode.
#pragma once

#include <QString>
#include <string>

QString FromCp1250(const std::string& bytes);
std::string ToCp1250(const QString& text);
