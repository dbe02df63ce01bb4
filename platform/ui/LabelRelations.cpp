#include "LabelRelations.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>

#include "Forms.h"

namespace {

using TRelations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// Qt's own interface of a list, whose class Qt does not export, with more labels in its
// relations. Everything else is Qt's: the name is the current item on Unix, and a change of
// item is announced as Qt announces it.
class TLabelledList : public QAccessibleInterface {
  public:
    explicit TLabelledList(QAccessibleInterface* qts) : qts_(qts) {}

    void AddLabels(std::initializer_list<QLabel*> labels) {
        for (QLabel* label : labels)
            labels_ << label;
    }

    TRelations relations(QAccessible::Relation match) const override {
        TRelations relations = qts_->relations(match);
        if (!(match & QAccessible::Label)) return relations;
        for (const QPointer<QLabel>& label : labels_)
            if (QAccessibleInterface* target = QAccessible::queryAccessibleInterface(label))
                relations.append({target, QAccessible::Label});
        return relations;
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
    QString text(QAccessible::Text t) const override { return qts_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { qts_->setText(t, text); }
    QRect rect() const override { return qts_->rect(); }
    QAccessible::Role role() const override { return qts_->role(); }
    QAccessible::State state() const override { return qts_->state(); }
    QColor foregroundColor() const override { return qts_->foregroundColor(); }
    QColor backgroundColor() const override { return qts_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return qts_->interface_cast(type);
    }
    void virtual_hook(int id, void* data) override { qts_->virtual_hook(id, data); }

  private:
    // Kept in Qt's cache beside this one and deleted with the list, as this one is.
    QAccessibleInterface* qts_;
    QList<QPointer<QLabel>> labels_;
};

// The list whose interface is asked of Qt's own factory just now.
QObject* askingQt = nullptr;

// Asked again for the list while this factory stands aside, Qt makes its own interface. Its
// cache then keeps both for the list and hands out the one added last, this one. (A debug
// build of Qt asserts that an object has one; Debian's is a release build.)
QAccessibleInterface* LabelledListFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox") || object == askingQt) return nullptr;
    askingQt = object;
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
    askingQt = nullptr;
    return qts ? new TLabelledList(qts) : nullptr;
}

} // namespace

void InstallLabelRelations() {
    // Qt asks the factories installed last first, so this one comes before its own.
    static const bool installed = [] {
        QAccessible::installFactory(LabelledListFactory);
        return true;
    }();
    (void)installed;
}

// After those Qt gives the list: the label whose buddy it is, the title of its group.
void LabelsFor(std::initializer_list<QLabel*> labels, QComboBox* list) {
    auto* labelled = dynamic_cast<TLabelledList*>(QAccessible::queryAccessibleInterface(list));
    Q_ASSERT(labelled);
    if (labelled) labelled->AddLabels(labels);
}
