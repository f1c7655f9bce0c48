#include "player/she.h"

#include "platform/desktop/shell.h"
#include "platform/dialogs.h"
#include "platform/media/mediaaddress.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "player/module1.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace SHE {

QString LangText(const QString& key, const QString& defaultValue)
{
    QString buffer;
    const int count = Profile::GetPrivateProfileString(QStringLiteral("language"), key, defaultValue, 100,
                                                       Module1::LanguagePath(), &buffer);
    return count == 0 ? defaultValue : buffer;
}

QString FileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

bool IsAddress(const QString& text) { return MediaAddress::schemeOf(text).size() >= 2; }

// A walk of one row: a missing file costs one look at its folder more, which a single row can spare.
bool IsMissingFile(const QString& path) { return MissingFiles()(path); }

bool MissingFiles::operator()(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Longer than any path: it names no file (nor any address the engine is given).
    if (TextFile::isOverlong(path))
        return true;
    if (IsAddress(path))
        return false;
    // By the name's own bytes (a row from a list in the old code page names its file in those); no file
    // is named with a NUL.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    if (cut <= 0)
        return TextFile::kindOf(path) != TextFile::Kind::File;
    // Rows of one folder mostly come together: the last folder is known without a look in the table.
    const QStringView folder = QStringView(path).first(cut);
    if (folder != lastFolder_) {
        lastFolder_ = folder.toString();
        const auto known = folders_.constFind(lastFolder_);
        lastGone_ = known != folders_.constEnd() && *known;
    }
    if (lastGone_)
        return true;
    // One look tells a file from what is no file to play (a folder, a pipe, a socket, a device), which
    // counts as missing: the engine would walk a folder as a list or wait on a pipe for ever.
    const TextFile::Kind kind = TextFile::kindOf(path);
    if (kind == TextFile::Kind::File)
        return false;
    if (kind != TextFile::Kind::None)
        return true;
    // A missing file: is its folder gone too? Asked once a folder.
    if (!folders_.contains(lastFolder_)) {
        lastGone_ = !TextFile::isFolder(lastFolder_);
        folders_.insert(lastFolder_, lastGone_);
    }
    return true;
}

void MissingFiles::forget()
{
    folders_.clear();
    lastFolder_.clear();
    lastGone_ = false;
}

QStringList TodaysMediaTypes(MediaKind kind)
{
    struct Type {
        const char* extension;
        MediaKind kind;
    };
    static constexpr Type types[] = {
        {"mp4", MediaKind::Video},  {"mkv", MediaKind::Video},  {"webm", MediaKind::Video},
        {"m4a", MediaKind::Sound},  {"flac", MediaKind::Sound}, {"ogg", MediaKind::Sound},
        {"opus", MediaKind::Sound}, {"mov", MediaKind::Video},  {"aac", MediaKind::Sound},
    };
    QStringList extensions;
    for (const Type& t : types)
        if (kind == MediaKind::Any || t.kind == kind)
            extensions << QString::fromLatin1(t.extension);
    return extensions;
}

QString WithTodaysMediaTypes(const QString& patterns)
{
    QString all = patterns;
    for (const QString& extension : TodaysMediaTypes())
        all += QStringLiteral(";*.") + extension;
    return all;
}

QRegion MakeSkinRegion(const QImage& picture)
{
    if (!SettingsStore::GetFlag(QStringLiteral("vitrif")) || picture.isNull())
        return QRegion();
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    const QRgb key = img.pixel(0, 0) & 0xFFFFFF;
    // Rows are scanned top to bottom and left to right, so the runs come out in the banded order that
    // QRegion::setRects takes without sorting.
    std::vector<QRect> runs;
    runs.reserve(size_t(qMin(h * 2, MostSkinRects + 1)));
    for (int y = 0; y < h && runs.size() <= size_t(MostSkinRects); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x0 = -1;
        for (int x = 0; x < w; ++x) {
            const bool shape = (line[x] & 0xFFFFFF) != key;
            if (shape && x0 < 0) {
                x0 = x;
            } else if (!shape && x0 >= 0) {
                runs.emplace_back(x0, y, x - x0, 1);
                x0 = -1;
            }
        }
        if (x0 >= 0)
            runs.emplace_back(x0, y, w - x0, 1);
    }
    QRegion region;
    if (!runs.empty() && runs.size() <= size_t(MostSkinRects))
        region.setRects(runs.data(), int(runs.size()));
    return region;
}

void StartMixer(QWidget* parent)
{
    QString why;
    if (!Shell::startMixer(&why))
        Dialogs::MsgBox(why, Dialogs::OKOnly, QStringLiteral("PellumPlayer"), parent);
}

void ShowFolder(const QString& folder, QWidget* parent)
{
    QString why;
    const QPointer<QWidget> owner(parent);
    auto tell = [owner](const QString& text) { Dialogs::MsgBox(text, Dialogs::OKOnly, QStringLiteral("PellumPlayer"), owner); };
    if (!Shell::openFileManager(folder, &why, tell))
        tell(why);
}

}  // namespace SHE
