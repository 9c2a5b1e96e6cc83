#include "screenres.h"

#include "automation.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

// Asks the context server whether the on-line or the off-line machine has a context open.
bool askContextServer()
{
    std::unique_ptr<QObject> server(
            Automation::CreateObject(QStringLiteral("REVOvodavoDuduva.Application")));
    for (const QString &key : {StoreKeys::onlineMachine, StoreKeys::offlineMachine}) {
        const QVariant context = Automation::CallByName(server.get(), "GetContext", {key});
        if (context.value<QObject *>())
            return true;
    }
    return false;
}

ScreenRes::ContextQuery &contextQuery()
{
    static ScreenRes::ContextQuery query = askContextServer;
    return query;
}

void setPointSize(QWidget *w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

} // namespace

void ScreenRes::SetContextQuery(ContextQuery query)
{
    contextQuery() = query ? std::move(query) : ContextQuery(askContextServer);
}

qint16 ScreenRes::RoundEven(double value)
{
    return qint16(std::nearbyint(value)); // the default rounding mode sends halves to even
}

void ScreenRes::Initialize(qint16 iScreenWidth, qint16 iScreenTwips)
{
    if (iScreenTwips <= 0)
        iScreenTwips = 15;
    m_screenTwips = iScreenTwips;
    m_screenWidthPix = qint16(iScreenWidth / iScreenTwips);
    m_xAspect = 1.0f;
    m_yAspect = 1.0f;
    m_scaleFactor = float(m_screenWidthPix) / 640.0f * float(iScreenTwips) / 15.0f;
    // The sizes come first: when the context question below fails, they are already right.
    m_baseButtonHeight = RoundEven(540.0 * m_scaleFactor);
    m_baseButtonWidth = RoundEven(825.0 * m_scaleFactor);
    m_basePicButtonHeight = RoundEven(840.0 * m_scaleFactor);
    m_basePicButtonWidth = RoundEven(2400.0 * m_scaleFactor);
    m_touchScreen = true;
    if (m_screenWidthPix <= 640) {
        m_cmdButtonFontSize = 8;
        m_titleFontSize = 18;
        m_labelFontSize = 10;
    } else if (m_screenWidthPix <= 800) {
        m_cmdButtonFontSize = 12;
        m_titleFontSize = 22;
        m_labelFontSize = 10;
    } else {
        m_cmdButtonFontSize = 14;
        m_titleFontSize = 28;
        m_labelFontSize = 12;
        const bool contextOpen = contextQuery()();
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Common"));
        if (contextOpen || reg.GetString(QStringLiteral("StartupApp")) == QLatin1String("Plenix")) {
            m_titleFontSize = 22;
            m_labelFontSize = 10;
        }
    }
}

void ScreenRes::InitializeForScreen()
{
    Initialize(ScreenWidthTwips(), TwipsPerPixel());
}

qint16 ScreenRes::CmdButtonWidth() const
{
    return m_touchScreen ? RoundEven(double(m_baseButtonWidth) * double(m_xAspect)) : qint16(1200);
}

qint16 ScreenRes::CmdButtonHeight() const
{
    return m_touchScreen ? RoundEven(double(m_baseButtonHeight) * double(m_yAspect)) : qint16(360);
}

qint16 ScreenRes::PicButtonWidth() const
{
    return RoundEven(double(m_basePicButtonWidth) * double(m_xAspect));
}

qint16 ScreenRes::PicButtonHeight() const
{
    return RoundEven(double(m_basePicButtonHeight) * double(m_yAspect));
}

qint16 ScreenRes::CmdButtonFontSize() const
{
    return m_touchScreen ? m_cmdButtonFontSize : qint16(8);
}

qint16 ScreenRes::LabelFontSize() const
{
    return m_touchScreen ? m_labelFontSize : qint16(8);
}

qint16 ScreenRes::TitleFontSize() const
{
    return m_touchScreen ? m_titleFontSize : qint16(10);
}

int ScreenRes::Pixels(double twips) const
{
    return int(std::lround(twips / double(m_screenTwips)));
}

void ScreenRes::SetCommand(QWidget *c) const
{
    if (!c)
        return;
    setPointSize(c, CmdButtonFontSize());
    c->setFixedSize(Pixels(CmdButtonWidth()), Pixels(CmdButtonHeight()));
}

void ScreenRes::SetLabel(QWidget *c) const
{
    if (c)
        setPointSize(c, LabelFontSize());
}

void ScreenRes::SetAllCommands(QWidget *form) const
{
    if (!form)
        return;
    const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
    for (QPushButton *b : buttons)
        SetCommand(b);
}

void ScreenRes::SetAllLabels(QWidget *form) const
{
    if (!form)
        return;
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w)
            || qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            SetLabel(w);
        }
    }
}

qint16 ScreenRes::TwipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return qint16(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0)));
}

qint16 ScreenRes::ScreenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const long twips = long(screen ? screen->geometry().width() : 640) * TwipsPerPixel();
    return qint16(std::min(twips, 32767L)); // the width is a 16-bit number of twips
}

qint16 ScreenRes::ScreenHeightTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const long twips = long(screen ? screen->geometry().height() : 480) * TwipsPerPixel();
    return qint16(std::min(twips, 32767L));
}
