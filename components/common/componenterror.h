#pragma once

#include "shellerror.h"

// Error numbers the part program stand-ins raise, beside the automation layer's own.
namespace ComponentError {

// The operator cancelled the component's own dialog; callers ignore it without a message.
inline constexpr int Cancelled = 32755;
// Not a part program folder, a name refused, an argument that cannot be used.
inline constexpr int Refused = 1001;
// The part is gone (deleted or moved by someone else since it was chosen).
inline constexpr int Gone = 1002;
// A file could not be read, written or removed.
inline constexpr int FileFailed = 1003;
// The printer or the print file failed.
inline constexpr int PrintFailed = 1004;
// An archive that cannot be read or written, or holds nothing that can be imported.
inline constexpr int ArchiveFailed = 1005;

[[noreturn]] inline void raise(int number, const QString &source, const QString &text)
{
    throw ShellError(number, source, text);
}

} // namespace ComponentError
