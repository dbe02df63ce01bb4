// A string grid as the form resources had it: fixed column widths and row heights, fixed
// rows and columns on top and left, one-pixel lines between all cells, no scroll bars, and
// every cell painted by an owner-draw handler onto a canvas that the grid has prepared.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

// Text drawn as the Windows DrawText with DT_WORDBREAK: from the top left of the rectangle,
// lines broken only at blanks where the next word would not fit (a longer word stays whole),
// the blanks at a break dropped, everything clipped to the rectangle.
void DrawWordBreakText(QPainter& canvas, const QRect& rect, const QString& text);

class TStringGrid : public QWidget {
    Q_OBJECT
  public:
    // The state of a cell handed to the draw handler (bits).
    enum TGridDrawState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

    using TDrawCellEvent =
        std::function<void(TStringGrid* sender, int col, int row, const QRect& rect, int state)>;

    TStringGrid(QWidget* parent, const char* name, int x, int y, int w, int h,
                std::vector<int> colWidths, std::vector<int> rowHeights, int fixedCols = 1,
                int fixedRows = 1);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    QString Cells(int col, int row) const;
    // Cells outside the grid are ignored.
    void SetCells(int col, int row, const QString& text);

    // The selected cell; one outside the grid leaves no cell selected.
    void SetSelection(int col, int row);
    QRect CellRect(int col, int row) const;
    int CellState(int col, int row) const;

    // While a handler runs: the painter, its brush and pen set for the cell being drawn.
    QPainter* Canvas() const { return canvas_; }
    TDrawCellEvent OnDrawCell;

    QColor FixedColor;
    QColor Color;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void DrawCell(QPainter& painter, int col, int row);
    void DrawLines(QPainter& painter, int col, int row, const QRect& rect);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_;
    int fixedRows_;
    std::vector<QString> cells_;
    int selectedCol_;
    int selectedRow_;
    QPainter* canvas_ = nullptr;
};
