#pragma once

#include <QString>

// What makes a text safe as the name of a part program, which becomes a folder name and the
// base of its file names.
namespace PartNames {

// Bytes of one file name on the file systems the repository lives on.
inline constexpr int MaxFileNameBytes = 255;
// Characters of a part name: leaves room for the file name endings and stays readable.
inline constexpr int MaxLength = 64;

// Why the text cannot be a part name; "" when it can.
QString refusal(const QString &sName);

// Why the text cannot be one component of a path inside the repository (a folder or file of an
// archive); "" when it can. Looser than a part name: any length a file system takes.
QString componentRefusal(const QString &sName);

} // namespace PartNames
