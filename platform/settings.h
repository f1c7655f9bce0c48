#pragma once
// The per-user settings store: named text values under application "zozid", section "myplay".
// Backed by $XDG_CONFIG_HOME/zozid.ini (default ~/.config/zozid.ini), an INI file in the syntax of Qt's
// QSettings, which earlier versions wrote it with. Every write lands on disk at once (unless another
// program holds the file's lock: then as soon as it lets go), whole, by WholeFile::write: the file
// there before is replaced only once the new one is on disk. The file holds the screen saver's
// password, so it is made for its owner alone, and a file others could read is narrowed to its owner at
// the next write. Only the lines of the keys written change; other sections,
// other keys and comments stay as they are.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace SettingsStore {

// The file the store reads and writes.
QString filePath();

// The stored text of `key`, or `defaultValue` when the key is missing.
QString GetSetting(const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& key, const QString& value);
// Several keys at once, in one write of the file (in their order: a key given twice keeps the later value).
void SaveSettings(const QList<QPair<QString, QString>>& changes);

// A flag is stored as the text True or False. A missing key, or one holding text that is neither a
// truth value nor a number, reads as false; a number reads as true when it is not zero.
bool GetFlag(const QString& key);
void SaveFlag(const QString& key, bool value);

// A whole number stored as decimal text; a missing key or garbage yields `defaultValue`, a number beyond
// the range of long long its largest or smallest value.
long long GetNumber(const QString& key, long long defaultValue = 0);

// The text of a truth value as the store writes it.
inline QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// The truth value of a stored text, by the rule of GetFlag.
bool textToFlag(const QString& text);

// Told when a write did not reach the disk (a read-only file, a folder in the file's place, a full
// disk...): the file and the reason in words. It is told once, at the first failing write after the store
// opened its file; the values stay in memory for the rest of the run, later writes try again, and the file
// on disk is left as it was.
using FailureHandler = std::function<void(const QString& file, const QString& reason)>;
void setFailureHandler(FailureHandler handler);

// Told when another program holds the file's lock for longer than a write waits (a moment): the file and
// who holds the lock, in words. What was saved is kept and written, into the file as that program leaves
// it, as soon as the lock is free: tried again from the event loop every half second and at every write.
// Told once after the store opened its file.
using WaitHandler = std::function<void(const QString& file, const QString& holder)>;
void setWaitHandler(WaitHandler handler);

// Writes what is not on disk yet, waiting up to `waitMs` for the lock (for the program's end, when no
// window waits). Returns the keys still not on disk, with the reason in `why`; empty when all are.
QStringList flush(int waitMs, QString* why = nullptr);

// Forget the open file so that the next call resolves the path from the environment again (tests).
void reset();

}  // namespace SettingsStore
