// The program's logo for the About box, drawn in code.
#pragma once

#include <QPixmap>

inline constexpr int LogoWidth = 97;
inline constexpr int LogoHeight = 57;

QPixmap DrawLogo();
