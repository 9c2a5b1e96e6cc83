#pragma once

#include "partarchive.h"

#include <QList>
#include <QString>

// The part programs found in an unpacked archive and how each one goes into the repository.
//
// A part program is a folder holding a partinfo.ini that names a part, at any depth of the
// archive; it keeps its place: "Customers/Alder/PH200 Housing" goes to that folder below the
// repository root. A partinfo.ini at the archive's top makes the whole archive one part, which
// goes to a folder named after the part. Folders inside a part belong to it, a part within a
// part included. Files outside every part are not imported.
namespace PartImport {

struct Candidate
{
    QString relative;      // the part's folder in the archive ("" for the archive's top)
    QString name;          // the part's name from its partinfo.ini
    QString unpacked;      // where it lies unpacked
    QString destination;   // its folder in the repository
    QString refusal;       // why it cannot be imported; "" when it can
    bool replaces = false; // a part program folder is already there
};

QList<Candidate> find(const QString &unpackedRoot,
                      const QString &repository,
                      const QList<PartArchive::Refusal> &refused);

// Moves the unpacked part into the repository at once and whole; an existing part is swapped
// for the new one and then removed. stash is a folder of the caller's on the same file system
// for what must be moved aside. "" when done, else why not (and nothing changed).
QString install(const Candidate &part, const QString &stash);

} // namespace PartImport
