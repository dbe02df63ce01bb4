/*
 * Hands the dialog's read and write to ReadConfigBytes and WriteConfigBytes, along with the byte
 * list from Bytes and the message points stored at construction.
 */
#include "ConfigByteDialog.h"

TConfigByteDialog::TConfigByteDialog(QWidget* owner, const QString& caption, int clientWidth,
                                     int clientHeight, int statusWidth,
                                     const TByteSequencePoints& readPoints,
                                     const TByteSequencePoints& writePoints)
    : TSettingsDialog(owner, caption, clientWidth, clientHeight, statusWidth),
      readPoints_(readPoints), writePoints_(writePoints) {}

void TConfigByteDialog::PrectiData(TModuleConfig& configuration) {
    TSequence sequence = NewSequence(TSequenceKind::Read);
    // The byte pointers lead into the caller's configuration, so each value that is read lands
    // directly in its field.
    ReadConfigBytes(sequence, Bytes(configuration), readPoints_);
}

void TConfigByteDialog::ZapisData(TModuleConfig configuration) {
    // The bytes point into this copy, so a change of FConfig meanwhile alters nothing here.
    TSequence sequence = NewSequence(TSequenceKind::Write);
    WriteConfigBytes(sequence, Bytes(configuration), writePoints_);
}
