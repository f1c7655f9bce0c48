/*
 * Finds control classes in a registry file, loads the library that serves them, and builds
 * controls through that library's class-factory entry point. Find copies a registry entry into a
 * ClassInfo. CreateControl checks that entry, loads the library through a cache keyed by canonical
 * path, resolves the class-object function, obtains the factory for the class id and has it create
 * the widget. RegisterShipped calls the shipped library's register function only when the
 * flat-button class has no existing library on record. Every failure becomes a message that names
 * the class and, for most steps, ends with a hint on how to register it. Libraries are never
 * unloaded.
 */
#include "platform/components/componentregistry.h"

#include "Riviviv/brimlet.h"
#include "Riviviv/registryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QWidget>

namespace ComponentRegistry {

namespace {

// Libraries stay loaded once a control came from them: their controls' code lives there.
QHash<QString, QLibrary*>& loadedLibraries()
{
    // Never destroyed, like the libraries it holds.
    static auto& libs = *new QHash<QString, QLibrary*>;
    return libs;
}

// The library at `path`, loaded once for the run; null with the reason when it cannot be loaded.
QLibrary* loaded(const QString& path, QString* why)
{
    // The canonical path makes a relative name, a symlink and an absolute name for the same file
    // share one load.
    const QString key = QFileInfo(path).canonicalFilePath();
    if (QLibrary* lib = loadedLibraries().value(key))
        return lib;
    auto fresh = new QLibrary(key);
    // A failed load is deleted and left out of the cache, so a later call tries again; `why` is
    // written only on this path and must not be null.
    if (!fresh->load()) {
        *why = fresh->errorString();
        delete fresh;
        return nullptr;
    }
    // Only loaded libraries enter the cache, and their QLibrary objects are never deleted, so
    // their code stays mapped.
    loadedLibraries().insert(key, fresh);
    return fresh;
}

// Casting to quint32 shows a negative code in two's complement; 255 gives "0X000000FF", because
// toUpper also raises the x of the prefix.
QString hexCode(int32_t rc) { return QStringLiteral("0x%1").arg(quint32(rc), 8, 16, QLatin1Char('0')).toUpper(); }

bool isBrimletClass(const QString& progIdOrClassId)
{
    // Removing braces and outer spaces makes "{id}" and "id" compare equal, without regard to
    // case; only the flat-button class is recognised here.
    const auto bare = [](QString s) { return s.remove(QLatin1Char('{')).remove(QLatin1Char('}')).trimmed(); };
    return progIdOrClassId.trimmed().compare(QLatin1String(Brimlet::FlatButtonProgId), Qt::CaseInsensitive) == 0
        || bare(progIdOrClassId).compare(bare(QLatin1String(Brimlet::FlatButtonClassId)), Qt::CaseInsensitive) == 0;
}

// A request by class id is still named by the progId in messages, so each failure names the class
// the same way.
QString displayName(const QString& progIdOrClassId)
{
    return isBrimletClass(progIdOrClassId) ? QString::fromLatin1(Brimlet::FlatButtonProgId)
                                           : progIdOrClassId.trimmed();
}

}  // namespace

// `info` may be null to test only whether a class is registered; it is filled only on success and
// left untouched otherwise.
bool Find(const QString& progIdOrClassId, ClassInfo* info)
{
    const auto e = ComponentRegistryFile::find(progIdOrClassId);
    if (!e)
        return false;
    if (info) {
        info->classId = e->classId;
        info->progId = e->progId;
        info->typeLib = e->typeLib;
        info->libraryPath = e->path;
        info->control = e->control;
    }
    return true;
}

QString ShippedLibrary(const QString& programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/" BRIMLET_FROM_PROGRAM "/")
                           + QString::fromLatin1(Brimlet::LibraryFileName));
}

// Returns true when there is nothing to do (the class already points at an existing library, or no
// shipped library is present), and false only when loading or registering fails.
bool RegisterShipped(const QString& programFolder, QString* error)
{
    ClassInfo info;
    if (Find(QString::fromLatin1(Brimlet::FlatButtonClassId), &info) && !info.libraryPath.isEmpty()
        && QFileInfo::exists(info.libraryPath))
        return true;
    const QString shipped = ShippedLibrary(programFolder);
    if (!QFileInfo::exists(shipped))
        return true;
    QString why;
    QLibrary* lib = loaded(shipped, &why);
    if (!lib) {
        if (error)
            *error = QStringLiteral("%1 cannot be loaded: %2").arg(shipped, why);
        return false;
    }
    auto registerServer = reinterpret_cast<Brimlet::RegisterServerFn>(lib->resolve(Brimlet::RegisterServerName));
    // A library without the register entry point is reported with E_Fail, so the message still
    // carries a code.
    const int32_t rc = registerServer ? registerServer() : Brimlet::E_Fail;
    if (rc != Brimlet::S_Ok) {
        if (error)
            *error = QStringLiteral("%1 was not registered in %2 (%3)")
                         .arg(shipped, ComponentRegistryFile::filePath(), hexCode(rc));
        return false;
    }
    return true;
}

QString RegisterHint(const QString& progIdOrClassId)
{
    if (!isBrimletClass(progIdOrClassId))
        return QString();
    // The library as the build and the install lay it out: beside the program, or in the library folder.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QDir::currentPath();
    const QString name = QString::fromLatin1(Brimlet::LibraryFileName);
    QString library = appDir + QLatin1Char('/') + name;
    // The file beside the program is tried before the shipped location; if neither exists, the
    // hint keeps the beside-the-program path as it was built.
    for (const QString& candidate : {library, ShippedLibrary(appDir)}) {
        if (QFileInfo::exists(candidate)) {
            library = QFileInfo(candidate).absoluteFilePath();
            break;
        }
    }
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(Brimlet::RegisterToolName), library);
}

QWidget* CreateControl(const QString& progIdOrClassId, QWidget* parent, QString* error)
{
    const QString name = displayName(progIdOrClassId);
    const auto fail = [&](const QString& message) -> QWidget* {
        if (error)
            *error = message;
        return nullptr;
    };
    const auto howTo = [&]() {
        const QString hint = RegisterHint(progIdOrClassId);
        return hint.isEmpty() ? QStringLiteral("register the library that provides it")
                              : QStringLiteral("run %1").arg(hint);
    };

    ClassInfo info;
    // An empty or blank name is rejected before the registry is searched.
    if (progIdOrClassId.trimmed().isEmpty())
        return fail(QStringLiteral("No control class was named"));
    if (!Find(progIdOrClassId, &info))
        return fail(QStringLiteral("%1 is not registered: %2").arg(name, howTo()));
    if (info.libraryPath.isEmpty())
        return fail(QStringLiteral("%1 is registered without a library: %2").arg(name, howTo()));
    if (!QFileInfo::exists(info.libraryPath))
        return fail(QStringLiteral("%1 is registered to %2, which does not exist: %3")
                        .arg(name, info.libraryPath, howTo()));

    QString why;
    QLibrary* lib = loaded(info.libraryPath, &why);
    if (!lib)
        return fail(QStringLiteral("%1 cannot be created: its library %2 cannot be loaded (%3): %4")
                        .arg(name, info.libraryPath, why, howTo()));
    auto getClassObject = reinterpret_cast<Brimlet::GetClassObjectFn>(lib->resolve(Brimlet::GetClassObjectName));
    if (!getClassObject)
        return fail(QStringLiteral("%1 cannot be created: %2 is not a control library (no %3): %4")
                        .arg(name, info.libraryPath, QLatin1String(Brimlet::GetClassObjectName), howTo()));

    void* object = nullptr;
    // The class id comes from the registry entry, not from the caller's text, so a request by
    // progId asks the library for its class id.
    const QByteArray classId = info.classId.toLatin1();
    const int32_t rc = getClassObject(classId.constData(), &object);
    if (rc != Brimlet::S_Ok || !object)
        return fail(QStringLiteral("%1 cannot be created: %2 does not serve class %3 (%4): %5")
                        .arg(name, info.libraryPath, info.classId, hexCode(rc), howTo()));
    auto factory = static_cast<Brimlet::ClassFactory*>(object);
    QWidget* control = nullptr;
    const int32_t made = factory->CreateInstance(parent, &control);
    // The factory is released before its result is checked, so it is released on success and on
    // failure alike.
    factory->Release();
    if (made != Brimlet::S_Ok || !control)
        return fail(QStringLiteral("%1 cannot be created: its class factory failed (%2)").arg(name, hexCode(made)));
    // The error text is cleared on success, so a reused string does not keep an earlier message.
    if (error)
        error->clear();
    return control;
}

}  // namespace ComponentRegistry
