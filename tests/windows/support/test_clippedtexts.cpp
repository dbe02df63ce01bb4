// The check behind every snapshot: each kind of control whose text its room cuts is named,
// and nothing that shows whole or is hidden.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ClippedTexts.h"
#include "Forms.h"
#include "TStringGrid.h"

using namespace wintest;

namespace {

// Creates a named child at a fixed geometry; the stack window owns it and deletes it when the test
// ends.
template <typename W> W* Place(QWidget* parent, const char* name, int x, int y, int w, int h) {
    W* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

class TestClippedTexts : public QObject {
    Q_OBJECT
  private slots:
    // Most cut controls have a roomy twin that must not be listed. The expected list is compared
    // as one joined string, so its order must match what ClippedTexts reports.
    void eachKindOfText() {
        QWidget window;
        window.setFont(FormFont());
        window.resize(600, 300);
        const QString wide = QString::fromUtf8("Nulovat Počet impulsů");
        Place<QLabel>(&window, "Short", 0, 0, 20, 15)->setText(wide);
        Place<QLabel>(&window, "Roomy", 0, 20, 300, 15)->setText(wide);
        QLabel* hidden = Place<QLabel>(&window, "Hidden", 0, 40, 20, 15);
        hidden->setText(wide);
        // As narrow as Short, yet it must not be reported because it is hidden.
        hidden->hide();
        Place<QPushButton>(&window, "Button1", 0, 60, 40, 21)->setText(wide);
        Place<QPushButton>(&window, "Button2", 50, 60, 200, 21)->setText(wide);
        Place<QCheckBox>(&window, "CheckBox1", 0, 90, 40, 17)->setText(wide);
        Place<QCheckBox>(&window, "CheckBox2", 50, 90, 200, 17)->setText(wide);
        Place<QRadioButton>(&window, "RadioButton1", 0, 110, 40, 17)->setText(wide);
        Place<QGroupBox>(&window, "GroupBox1", 0, 130, 60, 40)->setTitle(wide);
        Place<QGroupBox>(&window, "GroupBox2", 70, 130, 200, 40)->setTitle(wide);
        auto* list = Place<QComboBox>(&window, "ComboBox1", 0, 180, 80, 21);
        // Only the second, wider item is expected to be cut in the 80-pixel box.
        list->addItems({"Vstup 0", wide});
        // Header cells of 31 pixels hold two lines, normal cells one.
        auto* grid =
            new TStringGrid(&window, "StringGrid1", 300, 0, 260, 60, {45, 170, 33}, {31, 18});
        // Even on two lines, this header is too wide for the 45-pixel column, so it is expected to
        // be cut.
        grid->SetCells(0, 0, "Doba od posl. impulsu [m : s]");
        // The run of blanks lets this header break into two lines that fit 170 pixels.
        grid->SetCells(1, 0, QString::fromUtf8("Celkový odběr                [x]"));
        // Broken at its blank, this header fits the 33-pixel column and must not be listed.
        grid->SetCells(2, 0, "OVFL imp.");
        // A normal 18-pixel row holds one line, and ten digits overflow the 45-pixel cell less its
        // inset.
        grid->SetCells(0, 1, "4294967295");
        // This text has no blank to break at, but it fits 170 pixels on one line.
        grid->SetCells(1, 1, "4294967295,999999999");
        window.show();

        QCOMPARE(ClippedTexts(&window).join("\n"),
                 QStringList({
                                 "Short: " + wide,
                                 "Button1: " + wide,
                                 "CheckBox1: " + wide,
                                 "RadioButton1: " + wide,
                                 "GroupBox1: " + wide,
                                 "ComboBox1: " + wide,
                                 "StringGrid1[0,0]: Doba od posl. impulsu [m : s]",
                                 "StringGrid1[0,1]: 4294967295",
                             })
                     .join("\n"));
    }
};

QTEST_MAIN(TestClippedTexts)
#include "test_clippedtexts.moc"
