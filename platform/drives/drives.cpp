/*
 * Gives Linux folders drive letters: C is the home folder, and from D on come the removable and
 * optical media found through /proc/self/mountinfo and /sys, then optical drives that hold no
 * mounted disc. A Source passed to setSource replaces this system table, and table() brings its
 * letters and roots to the same form. find, containing, folderOf and nativeFolder translate
 * between letter paths and folders, while GetLogicalDrives and GetDriveType answer from the same
 * table. VolumeSerialNumber derives a 32-bit number from a disc's ISO 9660 primary volume
 * descriptor, or else from its table of contents.
 */
#include "platform/drives/drives.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace Drives {
namespace {

// The ISO 9660 logical sector size in bytes.
constexpr int kSector = 2048;

// Null means the system table; a source that is set is not owned here.
const Source* chosen = nullptr;

// Roots are compared in this form: "/media//cd/." gives "/media/cd/". Empty stays empty, so that a
// drive with no root never matches a folder.
QString withSlash(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// Empty when the file cannot be read, so a missing sysfs file never equals "1" or "5" below.
QString firstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readLine()).trimmed();
}

// Mount points in /proc/self/mountinfo write blanks and a few other bytes as octal escapes.
QString unescape(const QByteArray& field)
{
    // An escape is a backslash with three octal digits, so "\040" becomes a space; a backslash
    // that is not followed by them is kept as it stands.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

struct Mount {
    QString point;
    QString fsType;
    QString source;
};

// The mounted file systems in mount order.
QList<Mount> mounts()
{
    QList<Mount> out;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            // The fifth field is the mount point; optional fields start at the seventh and end at
            // a "-", after which come the file system type and the source.
            const int dash = int(fields.indexOf(QByteArray("-"), 6));
            if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
                continue;
            out.append({unescape(fields[4]), QString::fromLocal8Bit(fields[dash + 1]),
                        unescape(fields[dash + 2])});
        }
        return out;
    }
    // Used only when /proc/self/mountinfo cannot be opened.
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        out.append({s.rootPath(), QString::fromLatin1(s.fileSystemType()), QString::fromLocal8Bit(s.device())});
    return out;
}

// The whole disk a block device (or one of its partitions) belongs to: "sdb1" gives "sdb".
QString diskOf(const QString& name)
{
    // A partition's sysfs entry holds a "partition" file, and its canonical path lies inside the
    // folder of its whole disk.
    const QString sys = QStringLiteral("/sys/class/block/") + name;
    if (QFileInfo::exists(sys + QStringLiteral("/partition")))
        return QFileInfo(QFileInfo(sys).canonicalFilePath()).dir().dirName();
    return name;
}

bool isOpticalDisk(const QString& disk)
{
    // A SCSI peripheral of type 5 is a CD or DVD drive.
    return disk.startsWith(QLatin1String("sr")) ||
           firstLine(QStringLiteral("/sys/block/") + disk + QStringLiteral("/device/type")) == QLatin1String("5");
}

QList<Drive> systemTable()
{
    QList<Drive> out;
    const QString home = QDir::homePath();
    // C is always the home folder, as a fixed drive, whatever mounts exist.
    out.append({QLatin1Char('C'), Fixed, withSlash(home), QString::fromLocal8Bit(QStorageInfo(home).device())});
    QSet<QString> seen;
    // Letters run from D to Z; any further drives get no letter.
    char letter = 'D';
    auto add = [&](int type, const QString& root, const QString& device) {
        if (letter > 'Z')
            return;
        out.append({QLatin1Char(letter++), type, root, device});
    };
    for (const Mount& m : mounts()) {
        if (!m.source.startsWith(QLatin1String("/dev/")))
            continue;
        const QString canonical = QFileInfo(m.source).canonicalFilePath();
        const QString name = QFileInfo(canonical.isEmpty() ? m.source : canonical).fileName();
        // A device mounted at several points gets a single letter, for its first mount in mount
        // order.
        if (seen.contains(name))
            continue;
        const bool isoFs = m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf");
        const QString disk = diskOf(name);
        int type = Unknown;
        QString device = canonical.isEmpty() ? m.source : canonical;
        // A loop device holding any file system other than a disc image gets no letter.
        if (disk.startsWith(QLatin1String("loop"))) {
            // A disc image mounted through a loop device: the image file is the disc.
            if (!isoFs)
                continue;
            type = CdRom;
            const QString backing = firstLine(QStringLiteral("/sys/block/") + disk + QStringLiteral("/loop/backing_file"));
            if (!backing.isEmpty())
                device = backing;
        } else if (isOpticalDisk(disk) || isoFs) {
            type = CdRom;
        } else if (firstLine(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable")) == QLatin1String("1")) {
            type = Removable;
        } else {
            // Fixed disks other than the one holding home get no letter.
            continue;
        }
        seen.insert(name);
        add(type, withSlash(m.point), device);
    }
    // Optical drives with no disc mounted still have a letter, as an empty tray does.
    QStringList blocks = QDir(QStringLiteral("/sys/block")).entryList({QStringLiteral("sr*")}, QDir::Dirs | QDir::System);
    // Sorted so that sr0 comes before sr1; these letters follow those of the mounted media.
    blocks.sort();
    for (const QString& b : blocks)
        if (!seen.contains(b))
            add(CdRom, QString(), QStringLiteral("/dev/") + b);
    return out;
}

// The letter a root text names, or a null character.
QChar letterOf(const QString& root)
{
    const QString r = root.trimmed();
    // "d", "d:", "d:\" and "d:/" give 'D'; "d:\x", "/media" and non-ASCII letters give a null
    // character.
    if (r.isEmpty() || !r[0].isLetter() || r[0].unicode() > 127)
        return QChar();
    if (r.size() == 1)
        return r[0].toUpper();
    if (r[1] != QLatin1Char(':'))
        return QChar();
    if (r.size() == 2 || (r.size() == 3 && (r[2] == QLatin1Char('\\') || r[2] == QLatin1Char('/'))))
        return r[0].toUpper();
    return QChar();
}

}  // namespace

QList<Drive> Source::drives() const { return systemTable(); }

void setSource(const Source* source) { chosen = source; }

QList<Drive> table()
{
    if (!chosen)
        return systemTable();
    QList<Drive> drives = chosen->drives();
    // A source's entries get upper-case letters and slash-ended roots, so that they compare the
    // same way as the system table's.
    for (Drive& d : drives) {
        d.letter = d.letter.toUpper();
        d.root = withSlash(d.root);
    }
    return drives;
}

std::optional<Drive> find(const QString& root)
{
    const QList<Drive> drives = table();
    // A root that names a letter matches by letter only; any other root must equal a drive's root
    // exactly.
    const QChar letter = letterOf(root);
    if (!letter.isNull()) {
        for (const Drive& d : drives)
            if (d.letter == letter)
                return d;
        return std::nullopt;
    }
    const QString folder = withSlash(root);
    if (folder.isEmpty())
        return std::nullopt;
    for (const Drive& d : drives)
        if (!d.root.isEmpty() && d.root == folder)
            return d;
    return std::nullopt;
}

std::optional<Drive> containing(const QString& path)
{
    // The longest matching root wins: "/media/u/cd/a" with roots "/home/u/" and "/media/u/cd/"
    // gives the second. The trailing slashes keep "/media/u/cdx" from matching "/media/u/cd/".
    const QString p = withSlash(path);
    std::optional<Drive> best;
    for (const Drive& d : table())
        if (!d.root.isEmpty() && p.startsWith(d.root) && (!best || d.root.size() > best->root.size()))
            best = d;
    return best;
}

quint32 GetLogicalDrives()
{
    // Bit 0 stands for A, so a table of C and D gives 4 | 8 = 12.
    quint32 mask = 0;
    for (const Drive& d : table())
        if (d.letter >= QLatin1Char('A') && d.letter <= QLatin1Char('Z'))
            mask |= 1u << (d.letter.unicode() - 'A');
    return mask;
}

QString folderOf(const QString& letterPath)
{
    // With D at "/media/u/cd/", "D:\music\a" gives "/media/u/cd/music/a/" and "D:" gives the root
    // alone; a drive with no root gives empty.
    if (letterPath.size() < 2 || letterPath[1] != QLatin1Char(':'))
        return QString();
    const std::optional<Drive> d = find(letterPath.left(2));
    if (!d || d->root.isEmpty())
        return QString();
    QString rest = letterPath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    if (!rest.isEmpty() && !rest.endsWith(QLatin1Char('/')))
        rest += QLatin1Char('/');
    return d->root + rest;
}

QString nativeFolder(const QString& folder)
{
    const QString f = folderOf(folder);
    if (f.isEmpty())
        return folder;
    // find cannot fail here, since folderOf found the drive; the bare root keeps its slash, while
    // a longer path loses the trailing one: "/media/u/cd/music/a".
    const QString root = find(folder.left(2))->root;
    return f.size() == root.size() ? root : QDir::cleanPath(f);
}

int GetDriveType(const QString& root)
{
    const std::optional<Drive> d = find(root);
    return d ? d->type : NoRootDir;
}

bool FolderExists(const QString& path) { return !path.isEmpty() && TextFile::isFolder(path); }

// Bytes are summed by their position modulo 4, each sum wrapping at 256, with the first position
// in the top byte. Bytes 1,2,3,4,1,2,3,4 give 0x02040608; only the first 2048 bytes count, and a
// tail shorter than four bytes is left out.
quint32 serialOfDescriptor(const QByteArray& descriptor)
{
    quint8 sum[4] = {0, 0, 0, 0};
    const int n = int(qMin<qsizetype>(descriptor.size(), kSector));
    for (int i = 0; i + 3 < n; i += 4)
        for (int k = 0; k < 4; ++k)
            sum[k] = quint8(sum[k] + quint8(descriptor[i + k]));
    return (quint32(sum[0]) << 24) | (quint32(sum[1]) << 16) | (quint32(sum[2]) << 8) | quint32(sum[3]);
}

bool readPrimaryDescriptor(const QString& deviceOrImage, QByteArray* descriptor)
{
    // Cleared first, so every false return leaves the descriptor empty.
    descriptor->clear();
    if (deviceOrImage.isEmpty())
        return false;
    QFile f(deviceOrImage);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The volume descriptor set starts at sector 16 and ends with a terminator (type 255).
    for (int sector = 16; sector < 16 + 64; ++sector) {
        // Sector 16 starts at byte 32768; at most 64 descriptors are read, and each must carry
        // "CD001" in bytes 1 to 5.
        if (!f.seek(qint64(sector) * kSector))
            return false;
        const QByteArray block = f.read(kSector);
        if (block.size() != kSector || block.mid(1, 5) != "CD001")
            return false;
        // Type 1 is the primary volume descriptor.
        if (quint8(block[0]) == 1) {
            *descriptor = block;
            return true;
        }
        if (quint8(block[0]) == 255)
            return false;
    }
    return false;
}

bool VolumeSerialNumber(const QString& root, quint32* serial)
{
    *serial = 0;
    const std::optional<Drive> d = find(root);
    if (!d)
        return false;
    QByteArray pvd;
    // For a disc image mounted through a loop device, `device` is the image file itself.
    if (readPrimaryDescriptor(d->device, &pvd)) {
        *serial = serialOfDescriptor(pvd);
        return true;
    }
    // When no primary descriptor can be read, the number comes from the table of contents instead;
    // false when that cannot be read either.
    const std::optional<Toc> toc = readToc(d->device);
    if (!toc)
        return false;
    *serial = serialOfToc(*toc);
    return true;
}

}  // namespace Drives
