/*
 * Opens files and addresses through QDesktopServices; a relative file name resolves against the
 * current directory.
 */
#include "OpenDocument.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void OpenDocument(const QString& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void OpenWebAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}
