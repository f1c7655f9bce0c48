/*
 * A small dialog that runs a file search over one chosen set of name patterns. Form_Load fills the
 * combo with three sets, and their rows 0, 1 and 2 are the ones Patterns switches on. OK walks the
 * chosen set's patterns through the find window's MySearch one after another, then closes the
 * dialog and releases the loading window. The flags running_ and abandoned_ tie OK's loop to
 * Form_Unload, which can end the loop early.
 */
#include "player/compact/cs.h"

#include "player/compact/find.h"
#include "player/loadk.h"
#include "player/she.h"
#include "ui/twips.h"

Cs::Cs()
{
    setObjectName(QStringLiteral("Cs"));
    setWindowFlags(Qt::Dialog);
    // Sizes and places are in twips, turned into pixels by Twips, and the dialog cannot be
    // resized.
    setFixedSize(Twips::toPx(4680), Twips::toPx(1800));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Twips::place(Label1, QRect(120, 120, 4440, 480));
    Twips::place(Combo1, QRect(120, 720, 4440, 315));
    Twips::place(Command1, QRect(1920, 1200, 1215, 420));
    Twips::place(Command2, QRect(3345, 1200, 1215, 420));
    connect(Command1, &QPushButton::clicked, this, &Cs::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Cs::Command2_Click);
}

void Cs::Form_Load()
{
    setWindowTitle(SHE::LangText(QStringLiteral("searchyourfavorites"), QStringLiteral("Search your favorites")));
    Label1->setText(SHE::LangText(QStringLiteral("theseforsearch"),
                                  QStringLiteral("These files will be searched for PellumPlayer")));
    Combo1->addItem(SHE::LangText(QStringLiteral("availableplaying"), QStringLiteral("Available playing")));
    Combo1->addItem(SHE::LangText(QStringLiteral("movies"), QStringLiteral("Movies")));
    Combo1->addItem(SHE::LangText(QStringLiteral("musics"), QStringLiteral("Musics")));
    Combo1->setCurrentIndex(0);
    Command1->setText(SHE::LangText(QStringLiteral("ok"), QStringLiteral("OK")));
    Command2->setText(SHE::LangText(QStringLiteral("cancel"), QStringLiteral("Cancel")));
}

// Row 0 and any other index give the full set, including the -1 of an empty combo. "*.rm" is in
// both the movie set and the music set.
QStringList Cs::Patterns(int row)
{
    // Each set goes on with the types of today of its kind.
    auto withTodays = [](QStringList patterns, SHE::MediaKind kind) {
        for (const QString& extension : SHE::TodaysMediaTypes(kind))
            patterns << QStringLiteral("*.") + extension;
        return patterns;
    };
    switch (row) {
    case 1:
        return withTodays({"*.mpeg", "*.mpg", "*.asf", "*.wmv", "*.dat", "*.rm", "*.vob"}, SHE::MediaKind::Video);
    case 2:
        return withTodays({"*.mp3", "*.wav", "*.midi", "*.rm", "*.ra", "*.wma"}, SHE::MediaKind::Sound);
    default:
        return withTodays({"*.avi", "*.mpeg", "*.mpg", "*.asf", "*.wmv", "*.dat", "*.rm", "*.mp3", "*.wav", "*.midi",
                           "*.ra", "*.wma", "*.vob"},
                          SHE::MediaKind::Any);
    }
}

void Cs::Command1_Click()
{
    // A press while a set is still being searched does nothing.
    if (running_)
        return;
    running_ = true;
    for (const QString& p : Patterns(Combo1->currentIndex())) {
        find::instance().MySearch(p);
        // Form_Unload sets this when the dialog is closed mid-run, so the pattern whose search was
        // stopped is the last one searched.
        if (abandoned_)
            break;
    }
    // This is cleared before Unload, so Form_Unload lets this close go through instead of
    // cancelling it.
    running_ = false;
    Unload();
    SingleWindow<loadk>::release();
}

// Closed while the set runs: the running search stops, no further pattern is searched, and the window
// goes once OK has finished.
void Cs::Form_Unload(int& cancel)
{
    if (!running_)
        return;
    abandoned_ = true;
    if (find::isLoaded())
        find::instance().StopSearch();
    hide();
    cancel = 1;
}

void Cs::Command2_Click() { Unload(); }
