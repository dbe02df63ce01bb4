// Which texts a window cannot show whole in the rectangles its layout gives them.
#pragma once

#include <QStringList>

class QWidget;

namespace wintest {

// "name: text" for each visible label, button, check box, radio button, group caption and list
// item wider than its room, and "name[col,row]: text" for each grid cell whose text, broken
// into lines at blanks as the cells are drawn, is wider or taller than the cell less its 2-pixel
// inset.
QStringList ClippedTexts(QWidget* window);

} // namespace wintest
