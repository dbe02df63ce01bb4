// Building windows as form resources did: fixed geometry, the component name as objectName.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QWidget;

// The title of the application: caption of its message boxes.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The forms' font: the desktop's sans-serif at the pixel height of the form resource.
QFont FormFont(int pixelHeight = 11, bool bold = false);

// A dialog with a fixed client area, its caption and the forms' font, centred on the screen,
// with the forms' keyboard (FormKeys.h).
void SetupDialog(QDialog* dialog, const QString& caption, int clientWidth, int clientHeight);
void CenterOnScreen(QWidget* window);

// A label sized to its text, at (x, y).
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int w = 75, int h = 25);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h = 21);
// A drop-down list that takes no typed text.
QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int index, int x,
                    int y, int w, int h = 21);
// The label stands for the control: a screen reader speaks its caption as the name of an
// edit, and as the label of a list (whose name is the item it shows), also after the caption
// changes. No access key comes with it, as captions carry no '&'.
void LabelFor(QLabel* label, QWidget* control);
// The labels together stand for the list, in this order (a grid's column heading, then its row):
// a screen reader takes only one label, so the first labels the list and the others are its
// description, which Orca speaks after the item.
void LabelsFor(std::initializer_list<QLabel*> labels, QComboBox* list);
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int w = 49, int h = 17);
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h = 17);
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                     int h);
// A white panel with a lowered bevel, as the value panels and the About logo frame.
QFrame* MakeWhitePanel(QWidget* parent, const char* name, int x, int y, int w, int h);

// The item and those after it stand at the right end of the bar (a right-justified item).
void RightJustifyFrom(QMenuBar* bar, QAction* item);

// Tab order, first to last.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

// A message box with one OK button and the application title as caption.
void ShowMessage(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);
