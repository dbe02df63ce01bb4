// Drop-down lists with more labels than Qt finds itself (LabelsFor in Forms.h).
#pragma once

// From now on every drop-down list keeps Qt's own accessible interface (its name is the item
// it shows), with room for the labels that LabelsFor gives it. Needs the QApplication; a second
// call does nothing.
void InstallLabelRelations();
