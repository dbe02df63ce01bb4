// A status bar of fixed-width panels along the bottom edge of its parent. Setting a new text
// repaints at once, so the text shows while the thread then blocks in a driver call; setting
// the text that already shows paints nothing.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

class TStatusBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int DefaultHeight = 19;

    // One panel per width; the last panel also takes the rest of the bar.
    TStatusBar(QWidget* parent, const std::vector<int>& widths, int height = DefaultHeight);

    void SetText(int panel, const QString& text);
    QString Text(int panel) const;
    int PanelCount() const { return static_cast<int>(panels_.size()); }

  signals:
    // Every SetText, also one that repeats the text (tests follow the sequence of texts).
    void textSet(int panel, const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Layout();

    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
    int height_;
};
