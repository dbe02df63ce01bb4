// What a screen reader hears of a drop-down list (MakeList and LabelsFor in Forms.h).
#pragma once

class QComboBox;
class QWidget;

// A new drop-down list, heard as a screen reader expects one: its name is the item it shows, as
// Qt has it; that item is also its text, wholly selected, which is what a reader speaks as its
// value; a change of item with the list closed is announced once as new text, a choice in the
// open list only as the list itself announces it; and a letter typed to pick an item moves no
// reader into the hidden list. Needs the QApplication.
QComboBox* NewHeardList(QWidget* parent);
