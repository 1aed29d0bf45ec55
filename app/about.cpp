// SPDX-License-Identifier: GPL-3.0-or-later
// The about box.
#include "app/about.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/main_form.h"
#include "core/settings/settings.h"
#include "app/icons.h"
#include "core/settings/licence.h"

namespace ombrelo {

TAboutBox* AboutBox = nullptr;

namespace {

QFont YellowLabelFont(int pixelSize, bool underline) {
    QFont font = WindowFont(pixelSize);
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

void MakeYellow(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(palette);
    // Transparent over the picture: the label paints its text only.
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
}

// The labels' places were measured with a narrower font: a label grows from its top-left corner
// to hold its text, so that neither the last letter nor the underline is cut off.
void FitToText(QLabel* label, QRect place) {
    label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    AboutBox = this;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("ﾊﾞｰｼﾞｮﾝ情報"));
    setFont(WindowFont(15));
    setFixedSize(340, 374);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(16, 24, 313, 297);
    // The panel's ground matches the picture's, so the yellow labels stay readable where they
    // reach past the picture's sides.
    QPalette ground = Panel1->palette();
    ground.setColor(QPalette::Window, QColor(14, 22, 40));
    Panel1->setPalette(ground);
    Panel1->setAutoFillBackground(true);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(40, -8, 233, 305);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProgramIcon->setPixmap(PerforationPicture(233, 305));

    ProductName = new QLabel(QStringLiteral("Product Name : Ombrelo Image"), Panel1);
    ProductName->setFont(YellowLabelFont(18, true));
    MakeYellow(ProductName);
    FitToText(ProductName, {22, 12, 266, 18});

    Version = new QLabel(Panel1);
    Version->setFont(YellowLabelFont(27, false));
    MakeYellow(Version);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(134, 327, 81, 41);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Version->setText(QStringLiteral("Version1.03"));
    FitToText(Version, {86, 130, 153, 27});

    // The licence, small at the foot of the picture.
    Licence = new QLabel(QStringLiteral("License : ") + QString::fromUtf8(LicenceName.data(), static_cast<qsizetype>(LicenceName.size())), Panel1);
    Licence->setFont(YellowLabelFont(12, false));
    MakeYellow(Licence);
    FitToText(Licence, {8, 279, 140, 14});
}

TAboutBox::~TAboutBox() {
    if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // The box has no cancel button: only OK (also by Enter) and the close box end it, and Esc as
    // the close box once the conditions dialog's preview has been used ([OPTION] Preview).
    if (event->key() == Qt::Key_Escape) {
        if (IniFile && !IniFile->ReadString("OPTION", "Preview", "").empty()) reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not over the main window.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    OKButton->setFocus();
}

}  // namespace ombrelo
