#include "player/playlistfile.h"

#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "player/she.h"

#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <sys/stat.h>

namespace PlayListFile {

namespace {

// The name the file system resolves `path` to (links followed), when it names a regular file; else empty.
QByteArray resolvedFile(const QString& path)
{
    const QByteArray name = TextFile::nativePath(path);
    if (name.isEmpty() || name.contains('\0'))
        return QByteArray();
    char* real = ::realpath(name.constData(), nullptr);
    if (!real)
        return QByteArray();
    const QByteArray resolved(real);
    std::free(real);
    struct stat st;
    if (::stat(resolved.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    return resolved;
}

// Where the line's first folder separator ("/" or "\\") stands; -1 when it has none.
qsizetype firstSeparator(const QString& line)
{
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    const qsizetype back = line.indexOf(QLatin1Char('\\'));
    return slash < 0 ? back : (back < 0 ? slash : qMin(slash, back));
}

// Whether a line of a list names its file relative to the list's folder ("song.mp3", "../b/song.mp3"):
// not a path from the root, and not a drive-letter path or an address ("C:\a.mp3", "http://...", a
// ":" before the first separator).
bool isRelative(const QString& line)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('/')) || line.startsWith(QLatin1Char('\\')))
        return false;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const qsizetype separator = firstSeparator(line);
    return separator >= 0 && separator < colon;
}

// Whether a relative line is one of the lines a list holds beside its names, which stay as they were
// written: a comment or directive ("#EXTINF:..." and the like, which the last-list rule keeps), a name
// with spaces around it, and the lines of a ".pls" file ("[playlist]", "File1=song.mp3": an "=" before
// the first separator).
bool isNoName(const QString& line)
{
    if (line.startsWith(QLatin1Char('#')) || line.front().isSpace() || line.back().isSpace())
        return true;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
        return true;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const qsizetype separator = firstSeparator(line);
    return separator < 0 || equals < separator;
}

// The list's relative lines name files in the list's folder: each becomes its path there, in the bytes of
// that folder and of the line, so that the row finds its file from wherever the list was opened and is
// written back so. No file is looked at for it (on a slow disk a look at each of thousands of rows
// would hold the window): a line that names nothing there is a missing file there, passed over when it
// comes to play, as any other.
void resolveRelative(const QString& listPath, QStringList* lines)
{
    QString folder;
    QByteArray folderBytes;
    for (QString& line : *lines) {
        if (!isRelative(line) || isNoName(line))
            continue;
        if (folder.isEmpty()) {
            folder = QFileInfo(listPath).absolutePath();
            if (!folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            folderBytes = TextFile::nativePath(folder);
        }
        const QString path = folder + line;
        TextFile::remember(path, folderBytes + TextFile::lineBytes(line));
        line = path;
    }
}

}  // namespace

QStringList apply(const QStringList& allLines, Rule rule)
{
    QStringList out;
    out.reserve(allLines.size());
    for (const QString& line : allLines) {
        const bool stopsAtEmpty = rule == Rule::Import || rule == Rule::LastList;
        if (line.isEmpty() && stopsAtEmpty)
            break;
        const bool hidesHash = rule == Rule::Import || rule == Rule::Preview;
        if (hidesHash && line.startsWith(QLatin1Char('#')))
            continue;
        out.append(line);
    }
    return out;
}

bool read(const QString& path, Rule rule, QStringList* lines)
{
    if (!TextFile::readLines(path, lines))
        return false;
    *lines = apply(*lines, rule);
    // Paths are read from the list's folder; title lists and the preview keep their lines as written.
    if (rule == Rule::Import || rule == Rule::LastList)
        resolveRelative(path, lines);
    return true;
}

bool write(const QString& path, const QStringList& lines, QStringList* leftOut, QString* error)
{
    return TextFile::writeLines(path, lines, leftOut, error);
}

void writeLater(const QString& path, const QStringList& lines, QStringList* leftOut,
                const std::function<void(bool written, const QString& error)>& done)
{
    TextFile::writeWholeLater(path, TextFile::encodeLines(lines, leftOut), done);
}

QString notSavedText(const QString& afore, const QString& error)
{
    // The file there before is whole: the writer replaces it only once the new one is complete.
    return SHE::LangText(QStringLiteral("listnotsaved"), QStringLiteral("The play list could not be saved as")) +
           QLatin1Char(' ') + afore + QStringLiteral(" (") + error + QStringLiteral(").\n") +
           SHE::LangText(QStringLiteral("listkept"), QStringLiteral("The list saved there before is kept unchanged."));
}

void offerSaveElsewhere(const QString& afore, const QString& error, bool listEmpty,
                        const std::function<bool()>& saveAs, QWidget* parent)
{
    const QString told = notSavedText(afore, error);
    if (listEmpty) {
        Dialogs::MsgBox(told, Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
        return;
    }
    const QString ask = told + QLatin1Char('\n') +
                        SHE::LangText(QStringLiteral("saveelsewhere"), QStringLiteral("Save this play list elsewhere?"));
    while (Dialogs::MsgBox(ask, Dialogs::YesNo, QStringLiteral("PellumPlayer"), parent) == Dialogs::Yes) {
        if (saveAs())
            return;
    }
}

void tellLeftOut(const QString& file, const QStringList& leftOut, QWidget* parent)
{
    if (leftOut.isEmpty())
        return;
    // A long run of such names is cut short: the first ones tell the user enough.
    constexpr int shown = 10;
    QStringList names;
    for (QString p : leftOut.mid(0, shown)) {
        // The break is shown as the two characters "\n", so that each name reads as one line.
        p.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        names << QLatin1Char('[') + p + QLatin1Char(']');
    }
    if (leftOut.size() > shown)
        names << QStringLiteral("(+%1)").arg(leftOut.size() - shown);
    Dialogs::MsgBox(SHE::LangText(QStringLiteral("linebreakleftout"),
                                  QStringLiteral("These names hold a line break, which a list file cannot hold; "
                                                 "they were left out of")) +
                        QLatin1Char(' ') + file + QStringLiteral(":\n") + names.join(QLatin1Char('\n')) +
                        QLatin1Char('\n') +
                        SHE::LangText(QStringLiteral("playsthissession"), QStringLiteral("They play in this session only.")),
                    Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
}

bool isListFile(const QString& path, bool withM3uPls)
{
    if (path.endsWith(QStringLiteral("pellum"), Qt::CaseInsensitive))
        return true;
    return withM3uPls && (path.endsWith(QStringLiteral("m3u"), Qt::CaseInsensitive) ||
                          path.endsWith(QStringLiteral("pls"), Qt::CaseInsensitive));
}

Expansion::Expansion(Rule rule, bool withM3uPls) : rule_(rule), withM3uPls_(withM3uPls) {}

Expansion::Step Expansion::read(const QString& path, int from, QStringList* lines, int* list)
{
    lines->clear();
    auto file = resolved_.constFind(path);
    if (file == resolved_.constEnd())
        file = resolved_.insert(path, resolvedFile(path));
    if (file->isEmpty())
        return Step::Unreadable;
    // The lists that brought the row in, back to the row the user gave: as deep as lists are nested.
    for (int at = from; at != User; at = met_[size_t(at)].from) {
        if (met_[size_t(at)].file == *file)
            return Step::InItself;
    }
    auto it = read_.find(path);
    if (it == read_.end()) {
        QStringList all;
        it = read_.insert(path, PlayListFile::read(path, rule_, &all) ? std::optional<QStringList>(std::move(all))
                                                                      : std::nullopt);
    }
    if (!*it)
        return Step::Unreadable;
    *lines = **it;
    met_.push_back(Met{*file, from});
    *list = int(met_.size()) - 1;
    return Step::Read;
}

RowRead Expansion::expandRow(const QString& path, QStringList* lines)
{
    lines->clear();
    // The rows still to walk, each with the list that brought it in; a list row's own rows go to the end.
    QStringList queue;
    int list = User;
    if (read(path, User, &queue, &list) != Step::Read)
        return RowRead::Unreadable;
    std::vector<int> from(size_t(queue.size()), list);
    lines->reserve(queue.size());
    QStringList rows;
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const QString& row = queue.at(head);
        if (!isListFile(row, withM3uPls_)) {
            lines->append(row);
            continue;
        }
        switch (read(row, from[size_t(head)], &rows, &list)) {
        case Step::Read:
            queue.append(rows);
            from.resize(size_t(queue.size()), list);
            break;
        case Step::InItself:
            break;
        case Step::Unreadable:
            lines->append(row);
            break;
        }
    }
    return RowRead::Read;
}

}  // namespace PlayListFile
