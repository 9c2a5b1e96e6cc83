#include "modmessagebox.h"

#include "frmmessagebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace modMessageBox {

namespace {

bool g_touch = false;
frmMessageBox *g_openBox = nullptr;

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

void SetMessageBoxTouch(bool bTouch)
{
    g_touch = bTouch;
}

bool MessageBoxTouch()
{
    return g_touch;
}

qint16 ShowMessage(const QString &sText, qint16 iOptions, const QString &sTitle)
{
    // The arrow while the box is up, the caller's pointer afterwards, even when building the box
    // raises. A box shown from an event handler while another one waits restores that one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    frmMessageBox *const outerBox = g_openBox;
    const auto restore = qScopeGuard([outerBox] {
        g_openBox = outerBox;
        QGuiApplication::restoreOverrideCursor();
    });
    frmMessageBox box;
    g_openBox = &box;
    return box.Initialize(sText, iOptions, sTitle.isEmpty() ? programName() : sTitle, g_touch);
}

frmMessageBox *OpenBox()
{
    return g_openBox;
}

void SetAnswerer(Answerer answerer)
{
    frmMessageBox::answerer() = std::move(answerer);
}

} // namespace modMessageBox
