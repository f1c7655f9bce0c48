/*
 * Edits the picture screen saver's settings: the constructor builds the widgets and grid,
 * Form_Load then gives them their translated text and the stored values, and Apply writes them all
 * back in one batch before closing. A typed interval is checked by CheckInterval before View or
 * Apply acts. View passes the folder, the interval in milliseconds and the effect's list position
 * to the SCR1 saver and shows it modally. The password has its own button and is saved at once, so
 * Cancel does not undo it.
 */
#include "player/tools/scrset.h"

#include "platform/dialogs.h"
#include "platform/drives/drives.h"
#include "platform/settings.h"
#include "player/she.h"
#include "player/tools/scr1.h"
#include "ui/dirlistbox.h"
#include "ui/drivelistbox.h"
#include "ui/filelistbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {

// Looks a key up in the language table and falls back to the given text; both arrive as Latin-1
// literals.
QString text(const char* key, const char* defaultValue)
{
    return SHE::LangText(QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// The stored picture folder as a folder of this system. One that no longer exists gives the nearest
// folder above it that does (the C: drive's root folder for a drive that is gone).
QString storedFolder()
{
    // The "scrd" setting defaults to c:\; when the mapped folder is not absolute, C:'s root from
    // the drive table is used instead, or the home folder when C: has no root.
    QString folder = Drives::nativeFolder(SettingsStore::GetSetting(QStringLiteral("scrd"), QStringLiteral("c:\\")));
    if (!QDir::isAbsolutePath(folder)) {
        const std::optional<Drives::Drive> c = Drives::find(QStringLiteral("C:"));
        folder = c && !c->root.isEmpty() ? c->root : QDir::homePath();
    }
    // Climbs one parent per pass; cleanPath drops a trailing separator so path() gives the real
    // parent. The loop stops once path() returns the folder itself, as at a root, even if that
    // root does not exist; a missing /mnt/x/pics/old becomes /mnt/x/pics, then /mnt/x, until one
    // exists.
    while (!Drives::FolderExists(folder)) {
        const QString up = QFileInfo(QDir::cleanPath(folder)).path();
        if (up == folder)
            break;
        folder = up;
    }
    return folder;
}

// Passes any constructor arguments first and the parent last, then sets the object name:
// make<QLabel>(this, "Label7", text) calls QLabel(text, this).
template <class T, class... Args>
T* make(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

SCRSET::SCRSET()
{
    setObjectName(QStringLiteral("SCRSET"));
    setWindowTitle(QStringLiteral("PellumPlayer Screen Saver Setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without auto-fill, the white window colour set above would not be painted behind the
    // widgets.
    setAutoFillBackground(true);

    Label7 = make<QLabel>(this, "Label7", QStringLiteral("Screen Saver"));
    Label7->setFont(QFont(QStringLiteral("Times New Roman"), 18, QFont::Bold));
    Label1 = make<QLabel>(this, "Label1");
    Drive1 = make<DriveListBox>(this, "Drive1");
    Dir1 = make<DirListBox>(this, "Dir1");
    Label2 = make<QLabel>(this, "Label2");
    Label2->setWordWrap(true);
    Label3 = make<QLabel>(this, "Label3");
    Combo1 = make<QComboBox>(this, "Combo1");
    // The boxes' text is what the user types: no completion from the list.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    // The list offers 2 to 10 seconds; other numbers can be typed and are checked later by
    // CheckInterval.
    for (int s = 2; s <= 10; ++s)
        Combo1->addItem(QString::number(s));
    Label5 = make<QLabel>(this, "Label5", QStringLiteral("second"));
    Label4 = make<QLabel>(this, "Label4");
    Combo2 = make<QComboBox>(this, "Combo2");
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setCompleter(nullptr);
    // An effect's position in this list is the number stored under "effect" and passed to the
    // saver.
    Combo2->addItems(EffectNames());
    option1 = make<QCheckBox>(this, "option1");
    Check1 = make<QCheckBox>(this, "Check1");
    Command4 = make<QPushButton>(this, "Command4");
    Command2 = make<QPushButton>(this, "Command2");
    Command1 = make<QPushButton>(this, "Command1");
    Command3 = make<QPushButton>(this, "Command3");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label7, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0, 1, 2);
    grid->addWidget(Drive1, 2, 0, 1, 2);
    grid->addWidget(Dir1, 3, 0, 4, 2);
    grid->addWidget(Label2, 7, 0, 1, 4);
    grid->addWidget(Label3, 1, 2, 1, 2);
    grid->addWidget(Combo1, 2, 2);
    grid->addWidget(Label5, 2, 3);
    grid->addWidget(Label4, 3, 2, 1, 2);
    grid->addWidget(Combo2, 4, 2, 1, 2);
    grid->addWidget(option1, 5, 2, 1, 2);
    auto* password = new QHBoxLayout;
    password->addWidget(Check1);
    password->addWidget(Command4);
    grid->addLayout(password, 6, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 8, 0, 1, 4);

    connect(Drive1, &DriveListBox::Change, this, &SCRSET::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &SCRSET::Dir1_Change);
    connect(option1, &QCheckBox::toggled, this, &SCRSET::option1_Click);
    connect(Command4, &QPushButton::clicked, this, &SCRSET::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &SCRSET::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &SCRSET::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &SCRSET::Command3_Click);
    resize(520, 380);
}

// Built once on first use and shared by every dialog. The 29 names have indexes 0 to 28, and those
// indexes are what the settings hold, so moving a name changes which effect a stored number picks.
const QStringList& SCRSET::EffectNames()
{
    static const QStringList names{
        QStringLiteral("Rain1"),     QStringLiteral("Rain2"),     QStringLiteral("Rain3"),
        QStringLiteral("Rain4"),     QStringLiteral("Rain5"),     QStringLiteral("Rain6"),
        QStringLiteral("CloseDoor1"), QStringLiteral("CloseDoor2"), QStringLiteral("Random1"),
        QStringLiteral("Random2"),   QStringLiteral("Bevel1"),    QStringLiteral("Bevel2"),
        QStringLiteral("Show-out1"), QStringLiteral("Show-out2"), QStringLiteral("Show-out3"),
        QStringLiteral("Show-out4"), QStringLiteral("Show-out5"), QStringLiteral("Scrool1"),
        QStringLiteral("Scrool2"),   QStringLiteral("Scrool3"),   QStringLiteral("Scrool4"),
        QStringLiteral("Scrool5"),   QStringLiteral("Scrool6"),   QStringLiteral("Scrool7"),
        QStringLiteral("Scrool8"),   QStringLiteral("Wave1"),     QStringLiteral("Wave2"),
        QStringLiteral("Wave3"),     QStringLiteral("Wave4")};
    return names;
}

void SCRSET::Form_Load()
{
    Label1->setText(text("photod", "Photo directory"));
    Label3->setText(text("changei", "Change interval"));
    Label4->setText(text("effect", "Effect"));
    option1->setText(text("random", "Random"));
    Check1->setText(text("passwordprotect", "Password protect"));
    Command4->setText(text("change", "Change") + QStringLiteral("..."));
    Command2->setText(text("view", "View"));
    Command1->setText(text("ok", "Apply"));
    Command3->setText(text("cancel", "Cancel"));

    // Only a stored 1 checks Random. option1_Click is called directly so that the effect box's
    // visibility follows the check box whether or not setChecked emitted toggled.
    option1->setChecked(SettingsStore::GetNumber(QStringLiteral("scrr"), 0) == 1);
    option1_Click();
    if (SettingsStore::GetNumber(QStringLiteral("psp"), 0) == 1)
        Check1->setChecked(true);
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Dir1->setPath(storedFolder());
    // The interval text comes back as it was typed, "2" when none is stored; it is not checked
    // until View or Apply.
    Combo1->setEditText(SettingsStore::GetSetting(QStringLiteral("scri"), QStringLiteral("2")));
    const long long effect = SettingsStore::GetNumber(QStringLiteral("effect"), 0);
    // A stored position outside the list, such as -1 or 29, gives index -1, which leaves the
    // effect box empty.
    Combo2->setCurrentIndex(effect >= 0 && effect < Combo2->count() ? int(effect) : -1);
}

// The box is editable, so its text need not be an entry. An exact, case-sensitive match gives the
// entry's position; anything else, such as "wave1" or empty text, gives -1.
int SCRSET::Combo2ListIndex() const
{
    return Combo2->findText(Combo2->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void SCRSET::Drive1_Change() { Drive1->openIn(Dir1); }

void SCRSET::Dir1_Change() { Label2->setText(QDir::toNativeSeparators(Dir1->Path())); }

// With Random checked the effect box is hidden, but its text is still saved and passed to the
// saver.
void SCRSET::option1_Click() { Combo2->setVisible(!option1->isChecked()); }

void SCRSET::Command4_Click()
{
    const QString answer =
        Dialogs::PasswordBox(text("newps", "Please enter a new password."), QStringLiteral("PellumPlayer"), this);
    // An empty answer keeps the stored password; a new one is written at once, outside Apply's
    // batch.
    if (!answer.isEmpty())
        SettingsStore::SaveSetting(QStringLiteral("psw"), answer);
}

void SCRSET::Command2_Click()
{
    const std::optional<int> ms = CheckInterval(Combo1->currentText(), this);
    if (!ms)
        return;
    // The saver's load handles pending events: it may be gone by the time it would be shown.
    const QPointer<SCR1> saver = &SCR1::instance();
    if (!saver || !SCR1::isLoaded())
        return;
    saver->File1->setPath(Dir1->Path());
    saver->setInterval(*ms);
    // The position is -1 when the typed text matches no entry.
    saver->EffectIndex = qint16(Combo2ListIndex());
    saver->showModal();
}

void SCRSET::Command1_Click()
{
    if (!CheckInterval(Combo1->currentText(), this))
        return;
    // The five in one write of the settings file.
    SettingsStore::SaveSettings({{QStringLiteral("scrd"), Dir1->Path()},
                                 {QStringLiteral("scri"), Combo1->currentText()},
                                 {QStringLiteral("effect"), QString::number(Combo2ListIndex())},
                                 {QStringLiteral("scrr"), option1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
                                 {QStringLiteral("psp"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}});
    // The dialog closes only after the write; a stored "effect" of -1 comes back as an empty
    // effect box next time.
    Unload();
}

void SCRSET::Command3_Click() { Unload(); }

// Reads the trimmed text as a C-locale number of seconds from 1 to 3600 inclusive and rounds it to
// milliseconds: " 2.5 " gives 2500, "2.0004" gives 2000, and "0.5" and "3601" give nothing. The
// negated range test also rejects NaN, because both comparisons are false for it. The largest
// result, 3600000, fits in an int.
std::optional<int> SCRSET::IntervalMs(const QString& seconds)
{
    bool ok = false;
    const double s = seconds.trimmed().toDouble(&ok);
    if (!ok || !(s >= 1.0 && s <= 3600.0))
        return std::nullopt;
    return int(std::nearbyint(s * 1000.0));
}

// Reports a rejected interval in a message box over parent and returns the same result, so callers
// only need to test it.
std::optional<int> SCRSET::CheckInterval(const QString& seconds, QWidget* parent)
{
    const std::optional<int> ms = IntervalMs(seconds);
    if (!ms)
        Dialogs::MsgBox(text("badinterval", "The interval must be a number of seconds from 1 to 3600."),
                        Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
    return ms;
}
