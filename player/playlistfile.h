#pragma once
// Play-list files (.pellum, .m3u, .pls): one media path per line, nothing of any other syntax read.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace PlayListFile {

enum class Rule {
    Import,    // ends at the first empty line; lines beginning with "#" are skipped
    LastList,  // ends at the first empty line; "#" lines are kept as paths
    TitleList, // every line to the end of the file
    Preview,   // every line to the end of the file, "#" lines left out
};

// The lines of the file by `rule`. Returns false, with `lines` empty, when the file cannot be read.
bool read(const QString& path, Rule rule, QStringList* lines);

// The lines of `text` by `rule`.
QStringList apply(const QStringList& allLines, Rule rule);

// Writes the list whole, each row in the bytes it was read in (a new row as UTF-8), CR LF after every
// line; an empty list gives an empty file. A path that holds a line break cannot stand as a line: it is
// left out and named in `leftOut` (it stays in the list of this session). Returns false, with the reason
// in `error`, when the file cannot be written; the file there before is then unchanged.
bool write(const QString& path, const QStringList& lines, QStringList* leftOut = nullptr,
           QString* error = nullptr);

// write for saves the window must not wait on: the rows' bytes are made now, the file is written on a
// worker thread (a failure is logged); every later write waits for it first. `done` hears the outcome on
// the window's thread, unless a later write of the same file has been asked for meanwhile.
void writeLater(const QString& path, const QStringList& lines, QStringList* leftOut = nullptr,
                const std::function<void(bool written, const QString& error)>& done = {});

// The words that tell that the list could not be written to `afore` (with the reason) and that the
// file there before is kept.
QString notSavedText(const QString& afore, const QString& error);

// Tells that the exit could not write its list to `afore` (with the reason) and that the file there
// before is kept; for a list with rows it offers to save the list elsewhere through `saveAs` (the
// list's export, true once written) until the user declines or the list is saved.
void offerSaveElsewhere(const QString& afore, const QString& error, bool listEmpty,
                        const std::function<bool()>& saveAs, QWidget* parent = nullptr);

// Tells the user, in one message, which files a write of the list file `file` left out (none: nothing).
void tellLeftOut(const QString& file, const QStringList& leftOut, QWidget* parent = nullptr);

// Whether a path names a list file by its last letters (case ignored): "pellum", and with
// `withM3uPls` also "m3u" and "pls".
bool isListFile(const QString& path, bool withM3uPls);

// What became of a list file that stands as a row of a play list, when the row was played.
enum class RowRead {
    Read,        // its rows are in `lines`
    Unreadable,  // not there (an unplugged drive), or no file that can be read: its row is kept
};

// The expansion of list files met as rows. A list file is not expanded inside its own expansion: a row
// that names the list it came from, or any list that brought that list in, adds nothing; met anywhere
// else, a list file is expanded every time, so a list named twice brings its rows twice. A list is known
// by the name the file system resolves its path to, so a link to a list and the list itself are one
// file. Only a regular file is read: a pipe named like a list is not waited on. One expansion may be
// asked many times over one walk: each file is read once in it, however often it is met.
class Expansion {
public:
    // `withM3uPls`: whether rows ending in "m3u" and "pls" are list files too (see isListFile).
    explicit Expansion(Rule rule, bool withM3uPls = false);

    // The list that brought a row in: a read's `from`, as `read` gave it, or User for a row the user gave.
    static constexpr int User = -1;
    enum class Step {
        Read,        // its lines are in `lines`, brought in by `*list`
        InItself,    // the row names a list it came from: it adds nothing
        Unreadable,  // not there, or no file that can be read
    };
    // One step, for a walk that takes the lines read row by row: the list file `path`, met as a row that
    // `from` brought in.
    Step read(const QString& path, int from, QStringList* lines, int* list);

    // The rows of the list file `path`, met as a row the user gave, with every list row among them
    // given way to its own rows in turn, appended at the end, as a walk over the rows would give way to
    // each when it came to it; a list row that cannot be read stays as a row.
    RowRead expandRow(const QString& path, QStringList* lines);

private:
    struct Met {
        QByteArray file;  // the resolved name
        int from;         // the list that brought it in
    };
    Rule rule_;
    bool withM3uPls_;
    std::vector<Met> met_;
    QHash<QString, QByteArray> resolved_;              // a row's path: its file, empty when it is none
    QHash<QString, std::optional<QStringList>> read_;  // a row's path: its lines, none when unreadable
};

}  // namespace PlayListFile
