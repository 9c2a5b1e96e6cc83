#pragma once

#include <QtGlobal>

class ContextManager;
class FormMain;
class QObject;
class ScreenRes;
class TeacherManager;

// The process-wide objects: made once by start-up, released by shutdown in the reverse order
// (the part project manager lives until the process ends).
extern ScreenRes *gScreenRes;
extern qint32 gLanguage;
extern ContextManager *gContextManager;
extern TeacherManager *gTeacherManager;
extern QObject *gPartProjectManager;
extern FormMain *gFormMain;
