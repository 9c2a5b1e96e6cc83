#include "modglobals.h"

ScreenRes *gScreenRes = nullptr;
qint32 gLanguage = 1033;
ContextManager *gContextManager = nullptr;
TeacherManager *gTeacherManager = nullptr;
QObject *gPartProjectManager = nullptr;
FormMain *gFormMain = nullptr;
