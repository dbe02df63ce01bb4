/*
 * Builds the About dialog by hand: a white panel with the drawn logo, the program name, a version
 * label that FormCreate completes, a web address that acts as a link, and an Ok button. The
 * address label gets its clicks through this dialog's event filter, which turns a left-button
 * release on it into Label5Click.
 */
#include "About.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "Forms.h"
#include "Logo.h"
#include "OpenDocument.h"
#include "Settings.h"

namespace {

QLabel* MakeFontLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                      const QFont& font) {
    QLabel* label = MakeLabel(parent, name, text, x, y);
    label->setFont(font);
    // Resized after the font change so the whole text fits.
    label->adjustSize();
    return label;
}

void MakeWebLabelLook(QLabel* label) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
}

} // namespace

TFormOProgramu::TFormOProgramu(QWidget* owner) : QDialog(owner) {
    SetupDialog(this, " O programu", 410, 198);

    QFrame* panel = MakeWhitePanel(this, "Panel1", 32, 32, 129, 89);
    auto* image = new QLabel(panel);
    image->setObjectName("Image1");
    image->setGeometry(16, 16, LogoWidth, LogoHeight);
    image->setPixmap(DrawLogo());

    MakeFontLabel(this, "Label1", "W_Velkor", 200, 24, FormFont(19, true));
    Label2 = MakeFontLabel(this, "Label2", "Verze  ", 200, 56, FormFont(13));
    Label5 = MakeFontLabel(this, "Label5", MakerWebAddress, 200, 112, FormFont(11));
    MakeWebLabelLook(Label5);
    // A QLabel has no click signal; this filter is what makes the address respond to the mouse.
    Label5->installEventFilter(this);

    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setGeometry(16, 144, 377, 2);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    Button1 = MakeButton(this, "Button1", "Ok", 272, 160, 75, 25);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // FormCreate runs last, once Label2 exists, and appends the version to its text.
    FormCreate();
}

void TFormOProgramu::FormCreate() {
    // Appends to whatever the label already shows, so a second call would add the version again.
    Label2->setText(Label2->text() + ProgramVersion);
    Label2->adjustSize();
}

void TFormOProgramu::Label5Click() {
    OpenWebAddress(MakerWebAddress);
}

void TFormOProgramu::Button1Click() {
    accept();
}

bool TFormOProgramu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label5Click();
        // The release is consumed here, so the label does not handle it further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
