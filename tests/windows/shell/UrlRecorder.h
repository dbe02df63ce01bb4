// Takes the place of the desktop's handler for a URL scheme, so that tests see what would be
// opened and no browser or viewer starts.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace shelltest {

class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    explicit UrlRecorder(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& s : schemes_)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~UrlRecorder() override {
        for (const QString& s : schemes_)
            QDesktopServices::unsetUrlHandler(s);
    }
    QList<QUrl> urls;

  public slots:
    void open(const QUrl& url) { urls << url; }

  private:
    QStringList schemes_;
};

} // namespace shelltest
