// The windows' edge between Windows-1250 texts of the link layer and Qt's Unicode.
#pragma once

#include <QString>
#include <string>

// A text for display: it ends at its first zero byte, as a zero-terminated control text does;
// the bytes kept elsewhere (ModuleId) stay whole.
QString FromCp1250(const std::string& bytes);
std::string ToCp1250(const QString& text);

// The user's decimal separator ("." when none is set).
QString UserDecimalSeparator();
// A typed fixed-point entry in Windows-1250 with the user's decimal separator read as ".": an
// entry takes back the separator that its window shows, also one that is neither "." nor ","
// and has no Windows-1250 form.
std::string FixedPointEntry(const QString& text);
