/*
 * Builds fixed-geometry Qt forms: most Make functions create a control under its parent, set the
 * given name as its objectName and put it at absolute parent coordinates through Place.
 * SetupDialog fixes a dialog's size, font and window flags, installs the form keyboard and centres
 * the dialog. Drop-down lists come from NewHeardList, so the accessible interface of
 * ListAccessibility is in place for them. The title stored by SetApplicationTitle is read back
 * each time a message box opens and becomes its caption.
 */
#include "Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "FormKeys.h"
#include "ListAccessibility.h"

namespace {
// A function-local static exists from its first use whatever the order of static initialisation;
// it stays empty until SetApplicationTitle is called.
QString& TitleStore() {
    static QString title;
    return title;
}

// Qt's menu bar right-aligns the items after a separator when the style asks for it.
class TRightJustifyStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only this hint changes; every other hint comes from the style the proxy wraps.
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Returns the widget with its own type, so each Make function stays one expression.
template <typename W> W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}
} // namespace

void SetApplicationTitle(const QString& title) {
    TitleStore() = title;
}
QString ApplicationTitle() {
    return TitleStore();
}

QFont FormFont(int pixelHeight, bool bold) {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

void SetupDialog(QDialog* dialog, const QString& caption, int clientWidth, int clientHeight) {
    dialog->setWindowTitle(caption);
    dialog->setFont(FormFont());
    // Minimum and maximum both become the given size, so the user cannot resize the dialog and the
    // fixed geometries of its controls stay in place.
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    dialog->setSizeGripEnabled(false);
    InstallFormKeys(dialog);
    // Centring comes last because it uses the size fixed above.
    CenterOnScreen(dialog);
}

void CenterOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A 300x200 window on an available area centred at (960, 520) moves its top-left corner to
    // (810, 420).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    // The label takes its size from its text in the font it inherits from the parent at this
    // point.
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h) {
    return Place(new QPushButton(text, parent), name, x, y, w, h);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    return Place(new QLineEdit(text, parent), name, x, y, w, h);
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int index, int x,
                    int y, int w, int h) {
    // setEditable(false) keeps typed text out, so the list only picks among its items.
    auto* list = Place(NewHeardList(parent), name, x, y, w, h);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(index);
    return list;
}

void LabelFor(QLabel* label, QWidget* control) {
    // Qt finds the label of a control among the control's siblings.
    Q_ASSERT(label->parentWidget() == control->parentWidget());
    label->setBuddy(control);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h) {
    return Place(new QCheckBox(text, parent), name, x, y, w, h);
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h) {
    return Place(new QRadioButton(text, parent), name, x, y, w, h);
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                     int h) {
    return Place(new QGroupBox(title, parent), name, x, y, w, h);
}

QFrame* MakeWhitePanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* panel = Place(new QFrame(parent), name, x, y, w, h);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        // Neighbours are chained pairwise: for {a, b, c} this calls setTabOrder(a, b), then
        // setTabOrder(b, c); a list of zero or one widgets changes nothing.
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, ApplicationTitle(), text, QMessageBox::Ok);
}

void ShowError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, ApplicationTitle(), text, QMessageBox::Ok);
}

void RightJustifyFrom(QMenuBar* bar, QAction* item) {
    // The bar becomes the style's parent, so the style is deleted with the bar.
    auto* style = new TRightJustifyStyle;
    style->setParent(bar);
    bar->setStyle(style);
    // The separator goes right before the item, so the item and every item after it go to the
    // right-hand part.
    bar->insertSeparator(item);
}
