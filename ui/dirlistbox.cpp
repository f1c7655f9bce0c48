/*
 * Keeps the current folder in path_ and, in folders_, one folder per row in row order, so that
 * folderAt maps a selected row back to its path. Refresh rebuilds both lists from path_, and
 * setPath feeds it through normal() first. A double click or Enter opens the selected row's
 * folder.
 */
#include "ui/dirlistbox.h"

#include "platform/drives/drives.h"
#include "platform/folderentries.h"

#include <QDir>
#include <QKeyEvent>

DirListBox::DirListBox(QWidget* parent) : ListBox(parent)
{
    connect(this, &ListBox::DblClick, this, [this] {
        // With no row selected, ListIndex is -1 and folderAt gives the empty text, so nothing
        // opens.
        const QString f = folderAt(ListIndex());
        if (!f.isEmpty())
            setPath(f);
    });
}

QString DirListBox::normal(const QString& folder)
{
    QString p = QDir::cleanPath(QDir(folder).absolutePath());
    if (p == QLatin1String("/"))
        return p;
    const std::optional<Drives::Drive> d = Drives::find(p);
    // cleanPath drops a trailing "/", so a drive root such as "/media/usb/" matches only after "/"
    // is added back.
    if (d && d->root == p + QLatin1Char('/'))
        return d->root;
    return p;
}

void DirListBox::setPath(const QString& folder)
{
    const QString p = normal(folder);
    const bool changed = p != path_;
    path_ = p;
    // Runs even when the path is unchanged, so reopening a folder reads its subfolders again.
    Refresh();
    if (changed)
        emit Change();
}

void DirListBox::keptNames(const std::function<void(const QString&)>& keep) const
{
    for (const QString& folder : folders_)
        keep(folder);
}

void DirListBox::Refresh()
{
    folders_.clear();
    QStringList rows;
    if (!path_.isEmpty()) {
        // The chain of folders from the top down to the current one.
        QStringList chain;
        QString p = QDir::cleanPath(path_);
        // For "/home/a" the chain becomes "/", "/home", "/home/a".
        while (true) {
            chain.prepend(p);
            if (p == QLatin1String("/") || p.isEmpty())
                break;
            const QString up = QFileInfo(p).path();
            if (up == p)
                break;
            p = up;
        }
        int depth = 0;
        for (const QString& f : chain) {
            folders_.append(normal(f));
            rows.append(QString(depth * 2, QLatin1Char(' ')) + (f == QLatin1String("/") ? f : QFileInfo(f).fileName()));
            ++depth;
        }
        // A path already ending in "/" ("/" or a drive root) takes no second slash.
        const QString prefix = path_.endsWith(QLatin1Char('/')) ? path_ : path_ + QLatin1Char('/');
        for (const QString& s : FolderEntries::folders(path_)) {
            folders_.append(normal(prefix + s));
            rows.append(QString(depth * 2, QLatin1Char(' ')) + s);
        }
    }
    Clear();
    AddItems(rows);
}

void DirListBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const QString f = folderAt(ListIndex());
        if (!f.isEmpty())
            setPath(f);
        return;
    }
    ListBox::keyPressEvent(e);
}
