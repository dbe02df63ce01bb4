// A string grid as the form resources had it: fixed column widths and row heights, fixed
// rows and columns on top and left, one-pixel lines between all cells, no scroll bars, and
// every cell painted by an owner-draw handler onto a canvas that the grid has prepared.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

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
    // Cells outside the grid are ignored; only a changed text is painted again.
    void SetCells(int col, int row, const QString& text);

    // The selected cell; one outside the grid leaves no cell selected.
    void SetSelection(int col, int row);
    QRect CellRect(int col, int row) const;
    int CellState(int col, int row) const;

    // While a handler runs: the painter, its brush and pen set for the cell being drawn.
    QPainter* Canvas() const { return canvas_; }
    // While a handler runs: the cell's text drawn as the Windows DrawText with DT_WORDBREAK,
    // from the top left of the rectangle, lines broken only at blanks where the next word
    // would not fit (a longer word stays whole), the blanks at a break dropped, everything
    // clipped to the rectangle. The lines are kept until the text, the width or the font
    // changes.
    void DrawCellText(int col, int row, const QRect& rect);
    TDrawCellEvent OnDrawCell;

    QColor FixedColor;
    QColor Color;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // A cell's text broken into lines for one width and font.
    struct TCellLines {
        int Width = -1;
        QFont Font;
        int Ascent = 0;
        int LineHeight = 0;
        std::vector<QString> Lines;
    };

    int Index(int col, int row) const { return row * ColCount() + col; }
    const TCellLines& LinesOf(int index, int width);
    void DrawCell(QPainter& painter, int col, int row);
    void DrawLines(QPainter& painter, int col, int row, const QRect& rect);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_;
    int fixedRows_;
    std::vector<int> colLefts_;
    std::vector<int> rowTops_;
    std::vector<QString> cells_;
    std::vector<TCellLines> lines_;
    int selectedCol_;
    int selectedRow_;
    QPainter* canvas_ = nullptr;
};
