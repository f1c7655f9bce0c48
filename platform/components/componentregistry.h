#pragma once
// The component registry: control classes registered per user by class identifier and programmatic
// name (the registry file $XDG_CONFIG_HOME/PellumPlayer/components.ini, written by the control
// libraries' own register exports). A control is created by loading the registered library at run time
// and asking its class factory; the program never links against a control library.
#include <QString>

class QWidget;

namespace ComponentRegistry {

struct ClassInfo {
    QString classId;
    QString progId;
    QString typeLib;
    QString libraryPath;
    bool control = false;
};

// The registration of a class identifier (braces and case ignored) or programmatic name; false when
// the class is not registered.
bool Find(const QString& progIdOrClassId, ClassInfo* info = nullptr);

// Creates the control class `progIdOrClassId` as a child of `parent`. Returns null when it cannot be
// made and sets *error to a message naming what is missing and how to register it, e.g.
// "Brimlet.FlatButton is not registered: run brimlet-register /opt/pellum/libBrimlet.so.1".
QWidget* CreateControl(const QString& progIdOrClassId, QWidget* parent, QString* error = nullptr);

// The flat-button library that an installed program in `programFolder` was installed with (its
// libBrimlet.so.1 in the library folder beside the program folder), whether or not it is there.
QString ShippedLibrary(const QString& programFolder);

// For the user who runs an installed program: when no library that exists is registered for the flat
// buttons, registers the one installed with the program in `programFolder`, if there is one. A
// registration of a library that exists (another install, one the user made by hand) is left as it is.
// False, with the reason in *error, when registering fails.
bool RegisterShipped(const QString& programFolder, QString* error = nullptr);

// The command that registers the library serving `progIdOrClassId`, for messages; empty when the
// registry does not know which library that would be.
QString RegisterHint(const QString& progIdOrClassId);

}  // namespace ComponentRegistry
