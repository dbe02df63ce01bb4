// The About box: layout, the version at every opening, the drawn logo, the web address.
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include "About.h"
#include "Settings.h"
#include "ShellTest.h"
#include "UrlRecorder.h"

using namespace wintest;
using namespace shelltest;

// Each test builds its own box, so no state carries over from one test to the next.
class TestAbout : public QObject {
    Q_OBJECT
  private slots:
    void layout() {
        TFormOProgramu box;
        QCOMPARE(box.windowTitle(), QString(" O programu"));
        QCOMPARE(box.size(), QSize(410, 198));
        QCOMPARE(Child<QLabel>(&box, "Label1")->text(), QString("W_Velkor"));
        QVERIFY(Child<QLabel>(&box, "Label1")->font().bold());
        QCOMPARE(Child<QLabel>(&box, "Label1")->pos(), QPoint(200, 24));
        QCOMPARE(Child<QLabel>(&box, "Label2")->pos(), QPoint(200, 56));
        QCOMPARE(Child<QFrame>(&box, "Panel1")->geometry(), QRect(32, 32, 129, 89));
        QCOMPARE(Child<QFrame>(&box, "Bevel1")->geometry(), QRect(16, 144, 377, 2));
        QCOMPARE(Child<QPushButton>(&box, "Button1")->geometry(), QRect(272, 160, 75, 25));
        QCOMPARE(Child<QPushButton>(&box, "Button1")->text(), QString("Ok"));

        QLabel* web = Child<QLabel>(&box, "Label5");
        QCOMPARE(web->pos(), QPoint(200, 112));
        QCOMPARE(web->text(), QString(MakerWebAddress));
        QVERIFY(web->font().underline());
        QCOMPARE(web->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(web->cursor().shape(), Qt::PointingHandCursor);
    }

    void logoIsDrawnInItsPanel() {
        TFormOProgramu box;
        QLabel* image = Child<QLabel>(&box, "Image1");
        QCOMPARE(image->parent(), Child<QFrame>(&box, "Panel1"));
        QCOMPARE(image->geometry(), QRect(16, 16, 97, 57));
        // The pixmap is sampled at every third pixel both ways; more than three distinct colours
        // means an image was drawn there rather than a flat fill.
        const QImage logo = image->pixmap().toImage();
        QCOMPARE(logo.size(), QSize(97, 57));
        QSet<QRgb> colours;
        for (int y = 0; y < logo.height(); y += 3)
            for (int x = 0; x < logo.width(); x += 3)
                colours.insert(logo.pixel(x, y));
        QVERIFY(colours.size() > 3);
    }

    void versionAtEveryOpening() {
        // The box is built three times, so the version has to be set at every construction, not
        // just the first.
        for (int opening = 0; opening < 3; ++opening) {
            TFormOProgramu box;
            QCOMPARE(Child<QLabel>(&box, "Label2")->text(), QString("Verze  1.08"));
        }
    }

    // Nothing is reported, whether or not a program takes the address.
    void clickingTheAddressOpensItAndKeepsTheBox() {
        // URLs with these schemes that the click asks to open are collected in opened.urls, so the
        // address can be checked without starting a browser.
        UrlRecorder opened({"https", "http"});
        TFormOProgramu box;
        box.show();
        QTest::mouseClick(Child<QLabel>(&box, "Label5"), Qt::LeftButton);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl(MakerWebAddress)});
        QVERIFY(box.isVisible());
        // No message box or other modal window came up after the click.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void okCloses() {
        TFormOProgramu box;
        // RunModal runs exec and calls the second function on the modal window that appears, which
        // presses Ok; seen reports that window's class.
        const ModalSeen seen =
            RunModal([&] { box.exec(); }, [](QWidget* b) { Click(b, "Button1"); });
        QCOMPARE(seen.className, QString("TFormOProgramu"));
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
