// The windows' edge between Windows-1250 texts of the link layer and Qt's Unicode.
#pragma once

#include <QString>
#include <string>

// A text for display: it ends at its first zero byte, as every text a window shows did on the
// original platform; the bytes kept elsewhere (ModuleId) stay whole.
QString FromCp1250(const std::string& bytes);
std::string ToCp1250(const QString& text);
