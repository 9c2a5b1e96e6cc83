#pragma once

#include <QtGlobal>

class CommandTable;
class ContextManager;
class QObject;

// The part programs' command words.
namespace modPartCommands {

// Adds PARTPROGMAINTENANCE (the part selection dialog with the maintenance buttons),
// PARTPROGIMPORT and PARTPROGEXPORT. manager is the run's one part project manager; the words
// do nothing once the context manager is gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts, QObject *manager);

// Hand the work to the import and export component; a cancelled dialog of the component
// passes silently, any other error is reported.
void DispatchPartImport(qint32 lLanguage);
void DispatchPartExport(qint32 lLanguage);

} // namespace modPartCommands
