// The digital-input negation dialog: the eight boxes as bits of the first byte, and the
// three further bytes carried unchanged.
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <memory>

#include "ConfigTest.h"
#include "FakeModule.h"
#include "NastavDIN.h"

using namespace wintest;
using namespace configtest;

namespace {
// Tests the digital-input negation form TFormNastavDIN on a record from NewRecord and, where
// needed, a FakeModule. The eight boxes are the bits of DinNegation[0], bit n being DINn. The
// three further bytes are written back exactly as the record or the last read left them. Button1
// writes, Button2 reads and Button3 copies to data_ and hides the form. Addresses holds the four
// byte addresses in write order, and WriteRequests pairs them with the expected bytes.
const std::vector<uint8_t> Addresses = {0x21, 0x24, 0x27, 0x2A};
} // namespace

class TestNastavDIN : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    std::unique_ptr<FakeModule> module_;
    std::unique_ptr<TFormNastavDIN> form_;

    // FData is set before show(), so the boxes already reflect the record when the form appears.
    void Open() {
        form_ = std::make_unique<TFormNastavDIN>();
        form_->FData = data_.get();
        form_->show();
    }
    void OpenConnected() {
        Connect(*data_);
        module_ = std::make_unique<FakeModule>();
        Open();
    }

  private slots:
    void init() { data_ = NewRecord(); }
    // The form is destroyed before its module and before the record is disconnected.
    void cleanup() {
        form_.reset();
        module_.reset();
        Disconnect(*data_);
    }

    void layout() {
        TFormNastavDIN form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Nastavení digitálních vstupů"));
        QCOMPARE(form.size(), QSize(354, 228));
        auto* group = Child<QGroupBox>(&form, "GroupBox1");
        QCOMPARE(group->title(), QString(" Negace DIN "));
        QCOMPARE(group->geometry(), QRect(16, 8, 321, 137));
        for (int bit = 0; bit < 8; ++bit) {
            QCheckBox* box = NegationBox(&form, bit);
            QCOMPARE(box->text(), QString("DIN%1").arg(bit));
            QCOMPARE(box->parentWidget(), group);
            // DIN0 to DIN3 form the left column at x 72 and DIN4 to DIN7 the right one at 200, 24
            // px apart.
            QCOMPARE(box->geometry(), QRect(bit < 4 ? 72 : 200, 32 + 24 * (bit % 4), 49, 17));
            QVERIFY(!box->isChecked());
        }
        const int lefts[] = {16, 96, 184, 264};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(
                Child<QPushButton>(&form, qPrintable(QString("Button%1").arg(i + 1)))->geometry(),
                QRect(lefts[i], 168, 75, 25));
        // The status bar is 19 px high along the form's bottom edge.
        QCOMPARE(Child<TStatusBar>(&form, "StatusBar1")->geometry(), QRect(0, 228 - 19, 354, 19));
    }

    // Byte 0 in the boxes when shown, and the boxes back into byte 0 on a write.
    void boxesAreByteZero_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("ticked");
        // Bytes 1 to 3 keep the record's 0xFF in every row; only byte 0 follows the boxes.
        QTest::newRow("default image, unchanged") << 0xFF << 0xFF;
        QTest::newRow("DIN0 and DIN7") << 0x00 << 0x81;
        QTest::newRow("none") << 0xFF << 0x00;
        QTest::newRow("DIN1 only") << 0x5A << 0x02;
    }
    void boxesAreByteZero() {
        QFETCH(int, shown);
        QFETCH(int, ticked);
        data_->Config.DinNegation[0] = uint8_t(shown);
        OpenConnected();
        QCOMPARE(int(Ticked(form_.get())), shown);
        Tick(form_.get(), uint8_t(ticked));
        Click(form_.get(), "Button1");
        QCOMPARE(SentRequests(), WriteRequests(Addresses, {uint8_t(ticked), 0xFF, 0xFF, 0xFF}));
        QCOMPARE(Status(form_.get()), WriteDone);
    }

    // The bytes that no box shows are written back as the last read left them.
    void furtherBytesCarried() {
        OpenConnected();
        module_->SetByte(0x21, 0x0F);
        module_->SetByte(0x24, 0x12);
        module_->SetByte(0x27, 0x00);
        module_->SetByte(0x2A, 0x99);
        Click(form_.get(), "Button2");
        QCOMPARE(int(Ticked(form_.get())), 0x0F);
        Tick(form_.get(), 0xF0);
        // Clearing the frames and the module leaves only the write's requests to compare.
        scripted::Reset();
        module_ = std::make_unique<FakeModule>();
        Click(form_.get(), "Button1");
        QCOMPARE(SentRequests(), WriteRequests(Addresses, {0xF0, 0x12, 0x00, 0x99}));
        Click(form_.get(), "Button3");
        QCOMPARE(data_->Config.DinNegation, (std::array<uint8_t, 4>{0xF0, 0x12, 0x00, 0x99}));
    }

    void failedReadShowsFirstByte() {
        OpenConnected();
        module_->SetByte(0x21, 0x81);
        module_->SetByte(0x24, 0x12);
        // The read fails partway with error 5. The bytes read before it, 0x81 and 0x12, are kept,
        // and the later two keep their 0xFF.
        module_->FailRequest(2, 5);
        Click(form_.get(), "Button2");
        QCOMPARE(int(Ticked(form_.get())), 0x81);
        QCOMPARE(form_->FConfig.DinNegation, (std::array<uint8_t, 4>{0x81, 0x12, 0xFF, 0xFF}));
        QCOMPARE(Status(form_.get()), QString(" Error 5"));
    }

    // Ok with nothing changed hides the form, leaves the record equal and leaves the status blank.
    void okAtOnceCopiesTheSameImage() {
        data_->Config.DinNegation = {0x3C, 1, 2, 3};
        const TModuleConfig before = data_->Config;
        Open();
        Click(form_.get(), "Button3");
        QVERIFY(!form_->isVisible());
        QVERIFY(data_->Config == before);
        QCOMPARE(Status(form_.get()), QString(" "));
    }

    // Ok stores the boxes into byte 0, and bytes 1 to 3 stay at the record's 0xFF.
    void okCopiesTheBoxes() {
        Open();
        Tick(form_.get(), 0x81);
        Click(form_.get(), "Button3");
        QCOMPARE(data_->Config.DinNegation, (std::array<uint8_t, 4>{0x81, 0xFF, 0xFF, 0xFF}));
    }
};

QTEST_MAIN(TestNastavDIN)
#include "test_nastavdin.moc"
