#include "ClippedTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "TStringGrid.h"

namespace wintest {
namespace {

constexpr int CellInset = 2;

// How far a text's glyphs reach from where it is drawn. The advance can promise a pixel or two
// more than the rasterised glyphs take, so the text is drawn and its ink looked at.
int InkWidth(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + metrics.height(), metrics.height(),
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
    }
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 255) return x + 1;
    return 0;
}

// The lines of a text broken at blanks where the next word would not fit, as the grid draws
// its cells: the blanks within a line stay, those at a break go. Sets tooWide when a word alone
// does not fit.
int WrappedLines(const QFont& font, const QString& text, int width, bool& tooWide) {
    const QFontMetrics metrics(font);
    int lines = 0;
    QString line;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype blanks = i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        const qsizetype start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        const QString word = text.mid(start, i - start);
        if (word.isEmpty()) break;
        if (InkWidth(font, word) > width) tooWide = true;
        const QString joined = line + text.mid(blanks, start - blanks) + word;
        if (lines > 0 && metrics.horizontalAdvance(joined) > width) {
            ++lines;
            line = word;
        } else {
            lines = std::max(lines, 1);
            line = joined;
        }
    }
    return lines;
}

class Finder {
  public:
    explicit Finder(QWidget* window) : window_(window) {}

    void Check(QWidget* w, const QString& text, int room) {
        if (Shown(w) && InkWidth(w->font(), text) > room) Add(w->objectName(), text);
    }
    void CheckCell(TStringGrid* grid, int col, int row) {
        const QString text = grid->Cells(col, row);
        const QRect room =
            grid->CellRect(col, row).adjusted(CellInset, CellInset, -CellInset, -CellInset);
        bool tooWide = false;
        const int lines = WrappedLines(grid->font(), text, room.width(), tooWide);
        if (Shown(grid) && (tooWide || lines * grid->fontMetrics().height() > room.height()))
            Add(QString("%1[%2,%3]").arg(grid->objectName()).arg(col).arg(row), text);
    }
    QStringList Clipped() const { return clipped_; }

  private:
    bool Shown(QWidget* w) const { return w->isVisibleTo(window_); }
    void Add(const QString& name, const QString& text) { clipped_ << name + ": " + text; }

    QWidget* window_;
    QStringList clipped_;
};

// A framed label without its own indent indents by half an "x", as Qt lays it out.
int LabelRoom(const QLabel* l) {
    const int indent = l->indent() >= 0      ? l->indent()
                       : l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance('x') / 2
                                             : 0;
    return l->contentsRect().width() - l->margin() * 2 - indent;
}

// The room beside the indicator, as the style lays it out.
int IndicatorButtonRoom(QAbstractButton* b, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    return b->style()->subElementRect(contents, &option, b).width();
}

// From where the style puts the caption to the box's right edge.
int GroupCaptionRoom(QGroupBox* g) {
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.lineWidth = 1;
    option.textAlignment = g->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect caption =
        g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    return g->width() - caption.left();
}

} // namespace

QStringList ClippedTexts(QWidget* window) {
    Finder finder(window);
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->pixmap().isNull()) finder.Check(l, l->text(), LabelRoom(l));
    for (QPushButton* b : window->findChildren<QPushButton*>())
        finder.Check(b, b->text(), b->width() - 8);
    for (QCheckBox* c : window->findChildren<QCheckBox*>())
        finder.Check(c, c->text(), IndicatorButtonRoom(c, QStyle::SE_CheckBoxContents));
    for (QRadioButton* r : window->findChildren<QRadioButton*>())
        finder.Check(r, r->text(), IndicatorButtonRoom(r, QStyle::SE_RadioButtonContents));
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        finder.Check(g, g->title(), GroupCaptionRoom(g));
    for (QComboBox* c : window->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            finder.Check(c, c->itemText(i), c->width() - 24);
    for (TStringGrid* grid : window->findChildren<TStringGrid*>())
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                finder.CheckCell(grid, col, row);
    return finder.Clipped();
}

} // namespace wintest
