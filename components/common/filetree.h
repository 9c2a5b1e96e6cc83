#pragma once

#include <QString>

// Removing folders without ever following a symbolic link: a link found anywhere below is
// removed itself, its target is left alone. The walk works on open folder handles, so a folder
// swapped for a link meanwhile is not entered either.
namespace FileTree {

// Removes path and everything below it. A path that is itself a link loses only the link.
// False with the first entry that could not be removed in error.
bool removeTree(const QString &path, QString *error);

// Whether path is a symbolic link (not followed).
bool isSymLink(const QString &path);

} // namespace FileTree
