// Handing a document or a web address to the desktop's default handler (never a shell).
// The result is ignored by every caller: when nothing opens it, nothing is reported.
#pragma once

class QString;

// A local file, by an absolute file URL.
void OpenDocument(const QString& fileName);
void OpenWebAddress(const QString& address);
