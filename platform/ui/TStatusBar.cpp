/*
 * Builds one sunken plain-text label per configured width and keeps them laid out along the
 * parent's bottom edge by filtering the parent's resize events. SetText and Text reach panels
 * through vector::at, so an index out of range throws std::out_of_range.
 */
#include "TStatusBar.h"

#include <QEvent>
#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent, const std::vector<int>& widths, int height)
    : QWidget(parent), widths_(widths), height_(height) {
    setObjectName("StatusBar1");
    for (size_t i = 0; i < widths_.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QString("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panels_.push_back(panel);
    }
    // The bar's place and size follow from the parent's size, so the parent's resizes are the
    // events that matter here.
    parent->installEventFilter(this);
    Layout();
}

void TStatusBar::SetText(int panel, const QString& text) {
    QLabel* label = panels_.at(panel);
    // What already shows needs no paint; a new text is painted before the thread goes on.
    if (label->text() != text) {
        label->setText(text);
        label->repaint();
    }
    emit textSet(panel, text);
}

QString TStatusBar::Text(int panel) const {
    return panels_.at(panel)->text();
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) Layout();
    return QWidget::eventFilter(watched, event);
}

void TStatusBar::Layout() {
    auto* owner = parentWidget();
    setGeometry(0, owner->height() - height_, owner->width(), height_);
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        // The last panel reaches the bar's right edge but never shrinks below its own width;
        // widths {140, 80, 120, 50} on a 600-pixel bar give it 600 - 340 = 260.
        const int w = last ? std::max(widths_[i], width() - x) : widths_[i];
        // Each panel leaves two pixels free at its right and starts two pixels below the bar's
        // top.
        panels_[i]->setGeometry(x, 2, w - 2, height_ - 2);
        x += widths_[i];
    }
}
