// The live counters window's grid and status texts, tick by tick: what its tests read,
// whatever the driver behind it.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

#include "OkamCNT.h"
#include "TStatusBar.h"
#include "TStringGrid.h"

namespace cnttest {

// Rows 1 to 8 of a column.
inline QStringList Column(const TStringGrid* grid, int col) {
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}

struct Tick {
    QString status;
    size_t frames = 0; // requests sent by the time of the text
    QList<QStringList> columns;
};

// Every text set on status panel 0 of the window, with what stood around it then; requests
// counts what has been sent so far, where a test can tell.
class GridLog {
  public:
    explicit GridLog(TForm6* form, std::function<size_t()> requests = {}) {
        connection_ =
            QObject::connect(form->StatusBar1, &TStatusBar::textSet, form->StatusBar1,
                             [this, form, requests](int panel, const QString& text) {
                                 if (panel != 0) return;
                                 Tick tick{text, requests ? requests() : 0, {}};
                                 for (int col = 0; col < form->StringGrid1->ColCount(); ++col)
                                     tick.columns << Column(form->StringGrid1, col);
                                 ticks_ << tick;
                             });
    }
    ~GridLog() { QObject::disconnect(connection_); }
    GridLog(const GridLog&) = delete;
    GridLog& operator=(const GridLog&) = delete;

    int Size() const { return int(ticks_.size()); }
    const Tick& At(int i) const { return ticks_.at(i); }
    QStringList Texts() const {
        QStringList texts;
        for (const Tick& t : ticks_)
            texts << t.status;
        return texts;
    }
    // Requests made by each tick among the first n, as digits ("1102...").
    QString RequestsPerTick(int n) const {
        QString digits;
        size_t before = 0;
        for (int i = 0; i < n && i < Size(); ++i) {
            digits += QString::number(ticks_[i].frames - before);
            before = ticks_[i].frames;
        }
        return digits;
    }

  private:
    QList<Tick> ticks_;
    QMetaObject::Connection connection_;
};

} // namespace cnttest
