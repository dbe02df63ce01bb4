// What a screen reader says for each edit and list of every window: an edit by its name, the
// text of the label that stands for it; a list by the one label that labels it, by its
// description (the row of a grid list), and by its name and its text, the item it shows. The
// windows are the ones the main menu opens, so a new window or a new field without its labels in
// the table below fails here.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "Dekl.h"
#include "Forms.h"
#include "Hlavni.h"
#include "MenuWindows.h"
#include "OkamCNT.h"
#include "Settings.h"
#include "ShellTest.h"

using namespace wintest;
using namespace shelltest;

namespace {

// "control=label" for each field of a window: an edit's name; a list's labels one " + " apart,
// then its description in brackets when it has one.
using Names = QStringList;

// The counter settings: each field by its column heading and its row's input. An edit speaks
// both as one name; a list is labelled by the heading and described by the row.
Names CounterNames() {
    struct Column {
        const char* kind;
        int firstNumber;
        const char* heading;
    };
    const Column columns[] = {{"Edit", 1, "Impulsní číslo"},
                              {"ComboBox", 1, "Aktivní hrana"},
                              {"ComboBox", 9, "Filtr"},
                              {"Edit", 9, "Interval výpočtu [s]"},
                              {"ComboBox", 17, "Čítače po zapnutí"},
                              {"ComboBox", 33, "Čítání po zapnutí"}};
    Names names;
    for (const Column& c : columns)
        for (int k = 0; k < 8; ++k) {
            const QString heading = QString::fromUtf8(c.heading);
            const QString row = QString("Vstup %1").arg(k);
            const QString spoken =
                c.kind == QLatin1String("Edit") ? heading + " " + row : heading + " (" + row + ")";
            names << QString("%1%2=").arg(c.kind).arg(c.firstNumber + k) + spoken;
        }
    return names;
}

// The connection dialog's rows that every interface kind shows.
const Names ConnectionNames = {"Edit1=Adresa připojeného modulu", "ComboBox1=Komunikační rychlost",
                               "ComboBox2=Komunikační rozhraní"};

// The connection dialog's settings rows, by interface kind.
const QList<Names> KindNames = {
    {"Edit2=Číslo portu COMx"},
    {"Edit2=Bázová adresa Ostra-B"},
    {},
    {},
    {"Edit2=IP adresa", "Edit3=UDP port", "Edit4=UDP timeout"},
    {"Edit2=Číslo portu COMx", "ComboBox3=Parita"},
    {"ComboBox4=Řadič EUART"},
};

// Each window as it opens on a record in its defaults (COM port, eight counter inputs).
// A window not named here has no edit and no list.
const QMap<QString, Names>& WindowNames() {
    static const QMap<QString, Names> names = {
        {"TFormPripojeni", ConnectionNames + KindNames[ikComNorlink]},
        {"TForm12",
         {"ComboBox2=Komunikační protokol", "Edit1=Adresa modulu", "ComboBox1=Komunikační rychlost",
          "ComboBox3=Parita"}},
        {"TForm5", CounterNames()},
        {"TNastavCasZachyt",
         {"ComboBox1=Zachycení", "Edit1=rok", "Edit2=měsíc", "Edit3=den", "Edit4=hodina",
          "Edit5=minuta", "Edit6=sekunda"}},
        // The input list has no label of its own: its group's title labels it.
        {"TForm6", {"ComboBox1= Individuální nastavení ", "Edit1=Hodnota"}},
    };
    return names;
}

// The names in one text, sorted, one "; " apart.
QString Sorted(Names names) {
    names.sort();
    return names.join("; ");
}

// Disabled fields too: a screen reader lists them, and they take the focus once enabled.
bool Reachable(const QWidget* w) {
    return w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
}

QString SpokenName(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// The labels that the "labelled by" relation gives, in order.
QString SpokenLabels(QWidget* w) {
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels.join(" + ");
}

// The list's labels and, in brackets, its description if it has one.
QString SpokenList(QComboBox* list) {
    const QString description =
        QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description);
    return SpokenLabels(list) + (description.isEmpty() ? "" : " (" + description + ")");
}

QList<QComboBox*> ReachableLists(QWidget* window) {
    QList<QComboBox*> lists;
    for (QComboBox* list : window->findChildren<QComboBox*>())
        if (Reachable(list)) lists << list;
    return lists;
}

// What a screen reader labels each edit and list of the window by.
QString Spoken(QWidget* window) {
    Names names;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (Reachable(edit)) names << edit->objectName() + "=" + SpokenName(edit);
    for (QComboBox* list : ReachableLists(window))
        names << list->objectName() + "=" + SpokenList(list);
    return Sorted(names);
}

// What a reader takes of a list: its name, its whole text and the stretches selected in it.
QStringList Heard(QComboBox* list) {
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(list);
    QAccessibleTextInterface* text = heard->textInterface();
    if (!text) return {"no text"};
    QStringList selected;
    for (int i = 0; i < text->selectionCount(); ++i) {
        int start = -1;
        int end = -1;
        text->selection(i, &start, &end);
        selected << QString("[%1, %2)").arg(start).arg(end);
    }
    return {heard->text(QAccessible::Name), text->text(0, text->characterCount()),
            selected.join(' ')};
}

// What a list showing item gives: the item as its name and as its whole text, all selected.
QStringList HeardOf(const QString& item) {
    return {item, item, QString("[0, %1)").arg(item.size())};
}

// Each list speaks the item it shows as its name and its text.
void ListsSpeakTheirItems(QWidget* window) {
    for (QComboBox* list : ReachableLists(window)) {
        QVERIFY(!list->currentText().isEmpty());
        QCOMPARE(Heard(list), HeardOf(list->currentText()));
    }
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> main_;

  private slots:
    void initTestCase() {
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanupTestCase() { CloseMainWindow(main_); }

    void everyFieldSpeaksItsLabel_data() { AddFormRows(main_->menuBar()); }
    void everyFieldSpeaksItsLabel() {
        QFETCH(QString, command);
        InFormOf(*main_, command, [](QWidget* w) {
            const QString window = w->metaObject()->className();
            QCOMPARE(Spoken(w), Sorted(WindowNames().value(window)));
            ListsSpeakTheirItems(w);
        });
    }

    // A list moved to another item speaks that item as its text from then on.
    void listsSpeakEachItem_data() { everyFieldSpeaksItsLabel_data(); }
    void listsSpeakEachItem() {
        QFETCH(QString, command);
        InFormOf(*main_, command, [](QWidget* w) {
            for (QComboBox* list : ReachableLists(w))
                for (int i = 0; i < list->count(); ++i) {
                    list->setCurrentIndex(i);
                    QCOMPARE(Heard(list), HeardOf(list->itemText(i)));
                }
        });
    }

    // The settings rows of the connection dialog change their captions with the interface
    // kind, and their fields their labels with them; the kind list speaks the kind picked.
    void connectionRowsSpeakTheirCaptions_data() {
        QTest::addColumn<int>("kind");
        for (int kind = 0; kind < KindNames.size(); ++kind)
            QTest::newRow(qPrintable(QString::number(kind))) << kind;
    }
    void connectionRowsSpeakTheirCaptions() {
        QFETCH(int, kind);
        InFormOf(*main_, "Pipojen1", [kind](QWidget* w) {
            Pick(w, "ComboBox2", ikLanConverter);
            Pick(w, "ComboBox2", kind);
            QCOMPARE(Spoken(w), Sorted(ConnectionNames + KindNames[kind]));
            ListsSpeakTheirItems(w);
        });
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
