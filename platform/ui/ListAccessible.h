// Drop-down lists speak the label that stands for them, as edits do.
#pragma once

// From now on every drop-down list takes as its accessible name the label whose buddy it is
// (or its own accessible name), and keeps its current item as its value. Needs the
// QApplication; a second call does nothing.
void InstallListAccessibility();
