// The keyboard of a form: no form of the program has a default or a cancel button, so Enter
// and Escape press nothing on their own; a focused push button takes Enter as it takes Space.
#pragma once

class QDialog;

// Enter or Return on a focused push button clicks it; anywhere else they press nothing and
// close nothing. Escape does nothing. A key held with Alt or Meta types nothing into a field
// that takes text and picks no item of a list; access keys still see it first. The close box
// keeps whatever the dialog gives it.
void InstallFormKeys(QDialog* dialog);
