// The keyboard of a form: no form of the program has a default or a cancel button, so Enter
// and Escape press nothing on their own; a focused push button takes Enter as it takes Space.
#pragma once

class QDialog;
class QMenuBar;
class QAction;

// Enter or Return on a focused push button clicks it; anywhere else they press nothing and
// close nothing. Escape does nothing. The close box keeps whatever the dialog gives it.
void InstallFormKeys(QDialog* dialog);

// The item and those after it stand at the right end of the bar (a right-justified item).
void RightJustifyFrom(QMenuBar* bar, QAction* item);
