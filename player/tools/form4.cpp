/*
 * Shows a captured picture at full size in a scrolling window and lets the user save it as a BMP
 * file or make it the desktop wallpaper. setPicture puts the picture in the scrolled label, and
 * both Save and Wallpaper take it back from that label. saveBitmap encodes the picture to BMP in
 * memory before a single write. SetWallpaper writes to a fixed file in the system folder and then
 * asks the platform to use it. Exit closes the window and may resume the main window's player.
 */
#include "player/tools/form4.h"

#include "platform/desktop/screen.h"
#include "platform/dialogs.h"
#include "platform/media/mediaplayer.h"
#include "player/form1.h"
#include "player/she.h"
#include "userfiles/wholefile.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

Form4::Form4()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Capture!!"));
    setWindowFlags(Qt::Window);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    // pc has no parent here; setWidget hands it to the scroll area, which then owns it.
    pc = new QLabel;
    pc->setObjectName(QStringLiteral("pc"));
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(pc);
    Command2 = new QPushButton(this);
    Command3 = new QPushButton(this);
    Command1 = new QPushButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The picture area takes all the spare height, and in the button row the hint label takes the
    // spare width.
    layout->addWidget(scroll_, 1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    resize(800, 600);
}

void Form4::Form_Load()
{
    Label1->setText(SHE::LangText(QStringLiteral("capturemode"), QStringLiteral("Capture Mode")));
    Label2->setText(SHE::LangText(QStringLiteral("form4label2"), QStringLiteral("Click \"Save\" to save a picture.")));
    Command2->setText(SHE::LangText(QStringLiteral("save"), QStringLiteral("Save")));
    Command1->setText(SHE::LangText(QStringLiteral("exit"), QStringLiteral("Exit")));
    Command3->setText(SHE::LangText(QStringLiteral("wallpaper"), QStringLiteral("Wallpaper")));
}

void Form4::setPicture(const QPixmap& picture)
{
    pc->setPixmap(picture);
    // The label is sized to the picture by hand because the scroll area keeps its widget's size,
    // so the scroll bars match the picture; no picture gives an empty 0 x 0 area.
    pc->resize(picture.isNull() ? QSize(0, 0) : picture.size());
}

// One fixed file, so each wallpaper that is set overwrites the last.
QString Form4::wallpaperPath() { return Screen::windowsFolder() + QStringLiteral("/Wallpaper.bmp"); }

bool Form4::saveBitmap(const QPixmap& picture, const QString& path, QString* error)
{
    // An empty path is treated like a missing picture and nothing is written; error may be
    // nullptr.
    if (picture.isNull() || path.isEmpty()) {
        if (error)
            *error = QStringLiteral("there is no picture");
        return false;
    }
    // The bitmap is made in memory first, so a picture that cannot be encoded leaves any file at
    // the path untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP")) {
        if (error)
            *error = QStringLiteral("the picture cannot be made into a bitmap");
        return false;
    }
    return WholeFile::write(path, bytes, error);
}

bool Form4::SetWallpaper(const QPixmap& picture, QWidget* parent)
{
    const QString path = wallpaperPath();
    QString error;
    // When the bitmap cannot be written, the wallpaper is not touched, and the message names the
    // path and the reason.
    if (!saveBitmap(picture, path, &error)) {
        Dialogs::MsgBox(SHE::LangText(QStringLiteral("wallnotsaved"),
                                      QStringLiteral("The picture could not be saved to %1 (%2), so the desktop wallpaper was not changed."))
                            .arg(path, error),
                        Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
        return false;
    }
    // The wait cursor covers only the platform call and is restored before any message box
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Screen::WallpaperReport how;
    const bool set = Screen::setDesktopWallpaper(path, &how);
    QApplication::restoreOverrideCursor();
    if (set) {
        Dialogs::MsgBox(SHE::LangText(QStringLiteral("setcompleted"), QStringLiteral("Desk wallpaper set completed")) +
                            QStringLiteral("!"),
                        Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
    } else {
        // On failure the message gives the platform's reason and the path where the picture was
        // still saved.
        Dialogs::MsgBox(SHE::LangText(QStringLiteral("wallnotset"), QStringLiteral("The desktop wallpaper could not be set: %1."))
                                .arg(how.text(SHE::LangText)) +
                            QStringLiteral("\r\n") +
                            SHE::LangText(QStringLiteral("wallsavedto"), QStringLiteral("The picture was saved to %1.")).arg(path),
                        Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
    }
    return set;
}

void Form4::Command1_Click()
{
    // The window closes first; the main window's player is resumed only when that window is
    // loaded, its ck option is checked and the player has a file.
    Unload();
    if (!Form1::isLoaded())
        return;
    Form1& main = Form1::instance();
    if (main.ck->Checked() && !main.mp->FileName().isEmpty())
        main.mp->Play();
}

void Form4::Command2_Click()
{
    const QString name = Dialogs::ShowSave(QStringLiteral("BMP archive|*.bmp"), 0, this);
    // An empty name ends the command with nothing written.
    if (name.isEmpty())
        return;
    // A file that cannot be written ends the command without a message; a file there before stays whole.
    saveBitmap(pc->pixmap(), name);
}

// With no picture shown, SetWallpaper's failure box reports "there is no picture".
void Form4::Command3_Click() { SetWallpaper(pc->pixmap(), this); }
