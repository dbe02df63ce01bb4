/*
 * Keeps the cell texts in a row-major vector and, on each paint, draws only the cells that the
 * region touches, found by binary search over precomputed column and row edges. DrawCell prepares
 * the clip, brush and pen for one cell, exposes the painter through canvas_ while OnDrawCell runs,
 * then adds the lines right of and below the cell. DrawCellText depends on that window and draws
 * nothing outside it. The wrapped lines of each cell are cached in lines_: SetCells marks them
 * stale, and LinesOf breaks them again when the width or the font differs.
 */
#include "TStringGrid.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
// Offsets, CellAt and DrawLines all count this width for the line after each cell.
constexpr int GridLineWidth = 1;
const QColor FixedLineColor = Qt::black;
const QColor LineColor = QColor(192, 192, 192);

// The end of the longest run from first that fits the width and ends at a blank or at the
// end; at least one word.
qsizetype LineEnd(const QFontMetrics& metrics, const QString& text, qsizetype first, int width) {
    // end stays -1 until the first blank or the end of the text, and that first candidate is taken
    // even when too wide, so a long word is never split.
    qsizetype end = -1;
    for (qsizetype i = first + 1; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') continue;
        // Every candidate measures the whole run from first; "ab cd" at a width that fits only
        // "ab" ends at 2.
        if (end >= 0 && metrics.horizontalAdvance(text.mid(first, i - first)) > width) break;
        end = i;
    }
    return end;
}

std::vector<QString> BreakLines(const QFontMetrics& metrics, const QString& text, int width) {
    std::vector<QString> lines;
    qsizetype first = 0;
    while (first < text.size()) {
        const qsizetype end = LineEnd(metrics, text, first, width);
        lines.push_back(text.mid(first, end - first));
        first = end;
        // The blanks at a break are skipped, so the next line starts at a word and trailing blanks
        // add no empty line.
        while (first < text.size() && text[first] == ' ')
            ++first;
    }
    return lines;
}

// The left (top) edge of every column (row), lines included.
std::vector<int> Offsets(const std::vector<int>& sizes) {
    std::vector<int> offsets;
    int offset = 0;
    for (const int size : sizes) {
        offsets.push_back(offset);
        // Each step also adds the line after the cell: widths {40, 60} give edges {0, 41}.
        offset += size + GridLineWidth;
    }
    return offsets;
}

// The column (row) whose span, the line after it included, holds the position; the last one
// for a position beyond them.
int CellAt(const std::vector<int>& offsets, int position) {
    // upper_bound finds the first edge past the position, and the cell before it holds the
    // position. With edges {0, 41}, position 40 (the line) gives 0, 41 gives 1, and a negative
    // position is clamped to 0.
    const auto next = std::upper_bound(offsets.begin(), offsets.end(), position);
    return std::max(0, int(next - offsets.begin()) - 1);
}
} // namespace

// colLefts_, rowTops_, cells_ and lines_ are computed from members declared before them in the
// header, so that declaration order must be kept. The selection starts at the first cell past the
// fixed ones.
TStringGrid::TStringGrid(QWidget* parent, const char* name, int x, int y, int w, int h,
                         std::vector<int> colWidths, std::vector<int> rowHeights, int fixedCols,
                         int fixedRows)
    : QWidget(parent), colWidths_(std::move(colWidths)), rowHeights_(std::move(rowHeights)),
      fixedCols_(fixedCols), fixedRows_(fixedRows), colLefts_(Offsets(colWidths_)),
      rowTops_(Offsets(rowHeights_)), cells_(colWidths_.size() * rowHeights_.size()),
      lines_(cells_.size()), selectedCol_(fixedCols), selectedRow_(fixedRows) {
    setObjectName(name);
    // Every paint fills its whole region, so nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(x, y, w, h);
    const QPalette colours = palette();
    // The colours are taken once, so a later palette change does not recolour the grid.
    FixedColor = colours.color(QPalette::Active, QPalette::Button);
    Color = colours.color(QPalette::Active, QPalette::Base);
}

QString TStringGrid::Cells(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
    return cells_[size_t(Index(col, row))];
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
    const size_t index = size_t(Index(col, row));
    // An unchanged text keeps its cached lines and causes no repaint.
    if (cells_[index] == text) return;
    cells_[index] = text;
    // Marks the cached lines stale, so LinesOf breaks the new text at the next draw.
    lines_[index].Width = -1;
    update(CellRect(col, row));
}

void TStringGrid::SetSelection(int col, int row) {
    // The old rectangle is taken before the change, so both the old and the new cell are painted
    // again.
    const QRect before = CellRect(selectedCol_, selectedRow_);
    selectedCol_ = col;
    selectedRow_ = row;
    update(before);
    update(CellRect(col, row));
}

QRect TStringGrid::CellRect(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
    return QRect(colLefts_[size_t(col)], rowTops_[size_t(row)], colWidths_[size_t(col)],
                 rowHeights_[size_t(row)]);
}

int TStringGrid::CellState(int col, int row) const {
    // A fixed cell is reported only as gdFixed, even when it is the selected one.
    if (col < fixedCols_ || row < fixedRows_) return gdFixed;
    if (col != selectedCol_ || row != selectedRow_) return 0;
    return hasFocus() ? gdSelected | gdFocused : gdSelected;
}

void TStringGrid::DrawCellText(int col, int row, const QRect& rect) {
    // canvas_ is null outside a handler, so a call there draws nothing.
    if (!canvas_ || col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
    const TCellLines& cell = LinesOf(Index(col, row), rect.width());
    canvas_->save();
    // IntersectClip keeps DrawCell's cell clip as well as this rectangle.
    canvas_->setClipRect(rect, Qt::IntersectClip);
    int top = rect.top();
    // Drawing stops once a line would start below the rectangle; the clip cuts off a last line
    // that shows only in part.
    for (auto line = cell.Lines.begin(); line != cell.Lines.end() && top <= rect.bottom(); ++line) {
        // drawText takes a baseline here, hence the ascent added to the line's top.
        canvas_->drawText(rect.left(), top + cell.Ascent, *line);
        top += cell.LineHeight;
    }
    canvas_->restore();
}

const TStringGrid::TCellLines& TStringGrid::LinesOf(int index, int width) {
    TCellLines& cell = lines_[size_t(index)];
    const QFont& font = canvas_->font();
    // The cache compares only the width and the font; a text change is handled by SetCells
    // resetting Width.
    if (cell.Width == width && cell.Font == font) return cell;
    const QFontMetrics metrics(font);
    cell.Width = width;
    cell.Font = font;
    cell.Ascent = metrics.ascent();
    cell.LineHeight = metrics.height();
    cell.Lines = BreakLines(metrics, cells_[size_t(index)], width);
    return cell;
}

void TStringGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // With WA_OpaquePaintEvent nothing else clears the region, so this fill also covers the area
    // right of and below the last cell.
    painter.fillRect(event->rect(), Color);
    painter.setFont(font());
    if (ColCount() == 0 || RowCount() == 0) return;
    const QRect area = event->rect();
    // A position past the last row or column maps to that last one, so the cells at the far edge
    // are still drawn.
    const int lastRow = CellAt(rowTops_, area.bottom());
    const int lastCol = CellAt(colLefts_, area.right());
    for (int row = CellAt(rowTops_, area.top()); row <= lastRow; ++row)
        for (int col = CellAt(colLefts_, area.left()); col <= lastCol; ++col)
            DrawCell(painter, col, row);
}

// A selected cell without the focus is highlighted; the focused one is drawn as a normal cell.
void TStringGrid::DrawCell(QPainter& painter, int col, int row) {
    const QRect rect = CellRect(col, row);
    const int state = CellState(col, row);
    const bool highlight = (state & gdSelected) && !(state & gdFocused);
    const QPalette::ColorGroup group = QPalette::Active;
    painter.save();
    painter.setClipRect(rect);
    painter.setBrush(state & gdFixed ? FixedColor
                     : highlight     ? palette().color(group, QPalette::Highlight)
                                     : Color);
    painter.setPen(
        palette().color(group, highlight ? QPalette::HighlightedText : QPalette::WindowText));
    // canvas_ is set only around the handler call, which is what limits Canvas and DrawCellText to
    // the inside of OnDrawCell.
    canvas_ = &painter;
    if (OnDrawCell) {
        OnDrawCell(this, col, row, rect, state);
    } else {
        // Without a handler, the cell is filled and its text is drawn two pixels inside the cell.
        painter.fillRect(rect, painter.brush());
        painter.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop,
                         Cells(col, row));
    }
    canvas_ = nullptr;
    // restore drops the cell clip first, because the lines lie just outside the cell rectangle and
    // would otherwise be clipped away.
    painter.restore();
    DrawLines(painter, col, row, rect);
}

// The lines right of and below the cell, black among the fixed cells.
void TStringGrid::DrawLines(QPainter& painter, int col, int row, const QRect& rect) {
    const QColor colour = CellState(col, row) & gdFixed ? FixedLineColor : LineColor;
    // Each cell draws only its own right and bottom lines; the extra GridLineWidth in both lengths
    // fills the corner where they meet.
    painter.fillRect(rect.right() + 1, rect.top(), GridLineWidth, rect.height() + GridLineWidth,
                     colour);
    painter.fillRect(rect.left(), rect.bottom() + 1, rect.width() + GridLineWidth, GridLineWidth,
                     colour);
}
