// What the live window tests share: the state of a window's value labels at every status
// text it sets, so each poll can be checked on its own whatever the timer's pace.
#pragma once

#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "TStatusBar.h"
#include "WindowTest.h"

namespace livetest {

// The value labels' texts, in the order given, joined ("10000001").
inline QString Values(QWidget* root, const QStringList& labels) {
    QString out;
    for (const QString& name : labels)
        out += wintest::Child<QLabel>(root, name.toLatin1().constData())->text();
    return out;
}

// A bit pattern written for reading: blanks are dropped ("0000 0001" -> "00000001").
inline QString Pattern(QString text) {
    return text.remove(' ');
}

struct Tick {
    QString status;
    QString values;
};

// Every text set on status panel 0, with the value labels as they were at that moment.
class TickLog {
  public:
    TickLog(QWidget* root, const QStringList& labels) {
        auto* bar = wintest::Child<TStatusBar>(root, "StatusBar1");
        QObject::connect(bar, &TStatusBar::textSet, bar,
                         [this, root, labels](int panel, const QString& t) {
                             if (panel == 0) ticks_.append({t, Values(root, labels)});
                         });
    }
    int Size() const { return static_cast<int>(ticks_.size()); }
    const Tick& At(int i) const { return ticks_.at(i); }

  private:
    QList<Tick> ticks_;
};

// "Label<first>".."Label<first + count - 1>"
inline QStringList LabelRange(int first, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("Label%1").arg(first + i);
    return names;
}

} // namespace livetest
