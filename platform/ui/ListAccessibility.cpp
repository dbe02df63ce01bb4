#include "ListAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include "Forms.h"

namespace {

using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// The item a list shows, as a read-only text that is wholly selected: Orca takes a list's
// value from its text, never from its name.
class TShownItem : public QAccessibleTextInterface {
  public:
    explicit TShownItem(QComboBox* list) : list_(list) {}

    QString text(int startOffset, int endOffset) const override {
        return Item().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Item().size()); }
    int selectionCount() const override { return Item().isEmpty() ? 0 : 1; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = selectionIndex == 0 ? characterCount() : 0;
    }
    int cursorPosition() const override { return characterCount(); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    // Read-only: the item changes only as the list's.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

  private:
    QString Item() const { return list_ ? list_->currentText() : QString(); }

    QPointer<QComboBox> list_;
};

// Qt's own interface of a list, whose class Qt does not export, with the shown item as its
// text and the labels that LabelsFor gives. Everything else is Qt's: the name is the current
// item on Unix. (Notify below adds to what a change of item announces.)
class TListAccessible : public QAccessibleInterface {
  public:
    TListAccessible(QComboBox* list, QAccessibleInterface* qts) : qts_(qts), item_(list) {}

    void AddLabels(std::initializer_list<QLabel*> labels) {
        for (QLabel* label : labels)
            labels_ << label;
    }

    // A reader takes only the first "labelled by" entry, so only the first label goes there;
    // the others are the description, which it speaks after the item.
    TRelations relations(QAccessible::Relation match) const override {
        TRelations relations = qts_->relations(match);
        if (!(match & QAccessible::Label) || labels_.isEmpty() || !labels_.first())
            return relations;
        if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(labels_.first()))
            relations.append({label, QAccessible::Label});
        return relations;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Description || labels_.size() < 2) return qts_->text(t);
        QStringList texts;
        for (qsizetype i = 1; i < labels_.size(); ++i)
            if (labels_[i]) texts << labels_[i]->text();
        return texts.join(' ');
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(&item_);
        return qts_->interface_cast(type);
    }

    bool isValid() const override { return qts_->isValid(); }
    QObject* object() const override { return qts_->object(); }
    QWindow* window() const override { return qts_->window(); }
    QAccessibleInterface* focusChild() const override { return qts_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return qts_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return qts_->parent(); }
    QAccessibleInterface* child(int index) const override { return qts_->child(index); }
    int childCount() const override { return qts_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return qts_->indexOfChild(child);
    }
    void setText(QAccessible::Text t, const QString& text) override { qts_->setText(t, text); }
    QRect rect() const override { return qts_->rect(); }
    QAccessible::Role role() const override { return qts_->role(); }
    QAccessible::State state() const override { return qts_->state(); }
    QColor foregroundColor() const override { return qts_->foregroundColor(); }
    QColor backgroundColor() const override { return qts_->backgroundColor(); }
    void virtual_hook(int id, void* data) override { qts_->virtual_hook(id, data); }

  private:
    // Kept in Qt's cache beside this one and deleted with the list, as this one is.
    QAccessibleInterface* qts_;
    TShownItem item_;
    QList<QPointer<QLabel>> labels_;
};

// The list whose interface is asked of Qt's own factory just now.
QObject* askingQt = nullptr;

// Asked again for the list while this factory stands aside, Qt makes its own interface. Its
// cache then keeps both for the list and hands out the one added last, this one. (A debug
// build of Qt asserts that an object has one; Debian's is a release build.)
QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || !list || object == askingQt) return nullptr;
    askingQt = object;
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
    askingQt = nullptr;
    return qts ? new TListAccessible(list, qts) : nullptr;
}

// Whether the list's popup is open, or closed only in the pass of the event loop that takes
// the item chosen in it: that choice was heard in the popup already. Kept in a property of the
// list, for the events that name the list.
const char* const PopupOpen = "velkorPopupOpen";

class TPopupWatch : public QObject {
  public:
    explicit TPopupWatch(QComboBox* list)
        : QObject(list), list_(list), popup_(list->view()->window()) {
        popup_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != popup_) return false;
        if (event->type() == QEvent::Show) list_->setProperty(PopupOpen, true);
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(
                0, this, [this] { list_->setProperty(PopupOpen, popup_ && popup_->isVisible()); });
        return false;
    }

  private:
    QComboBox* list_;
    QPointer<QWidget> popup_;
};

// To the bridge of the desktop, as Qt hands an event on when no handler is installed. Handed
// back to QAccessible::updateAccessibility, a change of a table's rows would be applied twice.
void PassOn(QAccessibleEvent* event) {
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* bridge = platform->accessibility())
            bridge->notifyAccessibilityUpdate(event);
}

// Typing a letter on a closed list makes its hidden popup move to the item found: a reader
// would follow that focus into the popup and hear nothing more of the list.
bool IsFocusInHiddenPopup(const QAccessibleEvent* event) {
    auto* widget = qobject_cast<QWidget*>(event->object());
    if (event->type() != QAccessible::Focus || !widget || widget->isVisible()) return false;
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (qobject_cast<QComboBox*>(above)) return true;
    return false;
}

// Orca drops the change of a list's name as redundant; a new text it speaks.
void AnnounceItem(QObject* object) {
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || list->isEditable() || list->currentText().isEmpty()) return;
    if (list->property(PopupOpen).toBool()) return;
    QAccessibleTextInsertEvent inserted(list, 0, list->currentText());
    PassOn(&inserted);
}

void Notify(QAccessibleEvent* event) {
    if (IsFocusInHiddenPopup(event)) return;
    PassOn(event);
    if (event->type() == QAccessible::ValueChanged) AnnounceItem(event->object());
}

} // namespace

QComboBox* NewHeardList(QWidget* parent) {
    // Before the first list: Qt keeps the first interface made for an object. Qt asks the
    // factories installed last first, so this one comes before its own.
    static const bool installed = [] {
        QAccessible::installFactory(ListFactory);
        QAccessible::installUpdateHandler(Notify);
        return true;
    }();
    (void)installed;
    auto* list = new QComboBox(parent);
    new TPopupWatch(list);
    return list;
}

// After those Qt gives the list: the label whose buddy it is, the title of its group.
void LabelsFor(std::initializer_list<QLabel*> labels, QComboBox* list) {
    auto* heard = dynamic_cast<TListAccessible*>(QAccessible::queryAccessibleInterface(list));
    Q_ASSERT(heard);
    if (heard) heard->AddLabels(labels);
}
