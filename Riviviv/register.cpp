// brimlet-register [--unregister] [library]
// Registers the Brimlet library (by default the libBrimlet.so.1 beside this program) in the per-user
// component registry, or removes its registration, by calling the library's own export.
#include "brimlet.h"
#include "registryfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>

// Registers or unregisters the library by loading it and calling its own DllRegisterServer or
// DllUnregisterServer export, then prints which registry file it changed. It takes an optional
// leading --unregister or -u, then at most one library path, defaulting to libBrimlet.so.1 beside
// the program. It exits with 2 for bad usage, 1 when loading, resolving or the export fails, and 0
// on success.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool unregister = false;
    if (!args.isEmpty() && (args.first() == QLatin1String("--unregister") || args.first() == QLatin1String("-u"))) {
        unregister = true;
        args.removeFirst();
    }
    // Once the flag is removed, a second argument or one still starting with a dash is a usage
    // error, so "-u -u" exits with 2.
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: %s [--unregister] [path/to/%s]\n", Brimlet::RegisterToolName,
                     Brimlet::LibraryFileName);
        return 2;
    }
    const QString path = QFileInfo(args.isEmpty() ? app.applicationDirPath() + QLatin1Char('/')
                                                        + QString::fromLatin1(Brimlet::LibraryFileName)
                                                  : args.first())
                             .absoluteFilePath();
    QLibrary lib(path);
    if (!lib.load()) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", Brimlet::RegisterToolName, qPrintable(path),
                     qPrintable(lib.errorString()));
        return 1;
    }
    const char* name = unregister ? Brimlet::UnregisterServerName : Brimlet::RegisterServerName;
    // Both exports take no arguments and return a status, so one pointer type serves either name.
    auto fn = reinterpret_cast<Brimlet::RegisterServerFn>(lib.resolve(name));
    if (!fn) {
        std::fprintf(stderr, "%s: %s has no export %s\n", Brimlet::RegisterToolName, qPrintable(path), name);
        return 1;
    }
    const int32_t rc = fn();
    if (rc != Brimlet::S_Ok) {
        // The status prints as unsigned hex, so E_RegisterClass shows as 0x80040201, beside the
        // registry file it could not write.
        std::fprintf(stderr, "%s: %s failed (0x%08X) on %s\n", Brimlet::RegisterToolName, name, unsigned(rc),
                     qPrintable(ComponentRegistryFile::filePath()));
        return 1;
    }
    std::printf("%s %s %s in %s\n", unregister ? "unregistered" : "registered", Brimlet::FlatButtonProgId,
                qPrintable(path), qPrintable(ComponentRegistryFile::filePath()));
    return 0;
}
