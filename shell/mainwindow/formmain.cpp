#include "formmain.h"

#include "drawnbutton.h"
#include "formshowmonitor.h"
#include "helpids.h"
#include "mainlayout.h"
#include "maintoolbar.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilitiesui.h"
#include "screenres.h"
#include "shellerror.h"
#include "sidebar.h"
#include "sidebarframe.h"
#include "sidebarmenus.h"
#include "statusbar.h"
#include "statuspanel.h"
#include "windowrole.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using modStringRes::GetResourceString;

namespace {

constexpr int HelpTipDelay = 125;
constexpr int MinCaptionPointSize = 7;

} // namespace

FormMain::FormMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Zelk Set Up"));
    WindowRole::set(this, QAccessible::Window);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe6, 0xeb, 0xf0));
    setPalette(pal);
    setAutoFillBackground(true);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(18);
    lblTitle->setFont(titleFont);
    QPalette titlePalette = lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0x1c, 0x35, 0x50));
    lblTitle->setPalette(titlePalette);
    lblTitle->setAttribute(Qt::WA_NoMousePropagation);
    lblTitle->hide();

    cmdPost = new QPushButton(this);
    cmdPost->setObjectName(QStringLiteral("cmdPost"));
    cmdPost->hide();
    connect(cmdPost, &QPushButton::clicked, this, &FormMain::CommandProcess);

    tmrHelpTipTimer = new QTimer(this);
    tmrHelpTipTimer->setObjectName(QStringLiteral("tmrHelpTipTimer"));
    connect(tmrHelpTipTimer, &QTimer::timeout, this, &FormMain::showHelpTip);

    m_toolbar = new MainToolbar(this, m_gesture);
    // Errors must not leave an event handler: a menu that cannot be built is reported, a help
    // tip that cannot be read is skipped.
    connect(m_toolbar, &MainToolbar::selectMenu, this, [this](qint16 n) {
        try {
            SelectMenu(n);
        } catch (const ShellError &e) {
            modReport::ReportError(e);
        }
    });
    connect(m_toolbar, &MainToolbar::helpTip, this, [this](qint32 lId) {
        try {
            HelpTips(GetResourceString(lId));
        } catch (const ShellError &) {
        }
    });

    m_sidebar = new Sidebar(this, this);
    connect(m_sidebar, &Sidebar::boxPressed, this, [this] { m_gesture.sidebarPressed(); });
    m_sidebar->frame()->installEventFilter(this);

    // The panel gives the hosts' help tips; their moves must not reach the window's background.
    picStatusHost = new QWidget(this);
    picStatusHost->setObjectName(QStringLiteral("picStatusHost"));
    picStatusHost->setAttribute(Qt::WA_NoMousePropagation);
    picStatusHost->hide();
    picInfoHost = new QWidget(this);
    picInfoHost->setObjectName(QStringLiteral("picInfoHost"));
    picInfoHost->setAttribute(Qt::WA_NoMousePropagation);
    picInfoHost->hide();

    pnl3dStatusBar = new StatusBar(this);
    pnl3dStatusBar->setObjectName(QStringLiteral("pnl3dStatusBar"));
    connect(pnl3dStatusBar, &StatusBar::helpTip, this, &FormMain::HelpTips);

    m_statusPanel = new StatusPanel(
            picStatusHost, picInfoHost, [this](const QString &sCmd) { PostCommand(sCmd); }, this);
    connect(m_statusPanel, &StatusPanel::helpTip, this, &FormMain::HelpTips);
    connect(m_statusPanel,
            &StatusPanel::statusPictureClicked,
            this,
            &FormMain::statusPicturePressed);
}

FormMain::~FormMain()
{
    if (gFormMain == this)
        gFormMain = nullptr;
}

const ScreenRes &FormMain::screenRes()
{
    if (gScreenRes)
        return *gScreenRes;
    // Without start-up's scaling object (tests), scale for the screen as start-up would.
    if (!m_ownScreenRes) {
        m_ownScreenRes = std::make_unique<ScreenRes>();
        m_ownScreenRes->InitializeForScreen();
        m_ownScreenRes->SetXAspect(1.18f);
        m_ownScreenRes->SetYAspect(1.3f);
    }
    return *m_ownScreenRes;
}

bool FormMain::Initialize()
{
    try {
        m_currentMenu = 1;
        m_sidebar->ClearSidebar();
        Load();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        showMaximized();
        MachineStart(false);
        UpdateUserSettings();
        return true;
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return false;
    }
}

void FormMain::Load()
{
    modStringRes::SetFormFont(this);
    lblTitle->setText(GetResourceString(42272));
    lblTitle->setAccessibleName(lblTitle->text());
    for (int i = 0; i < MainToolbar::Buttons; ++i)
        m_toolbar->setCaption(i, GetResourceString(SidebarMenus::toolbarCaptionId(i)));
    const QScreen *screen = QGuiApplication::primaryScreen();
    applyButtonMetrics((screen ? screen->geometry().width() : 640) / MainToolbar::Buttons);
    setProperty("HelpContextID", IDH_MAIN_WINDOW);
    SelectMenu(1);
}

void FormMain::applyButtonMetrics(int iToolbarWidthPx)
{
    const ScreenRes &res = screenRes();
    const int heightPx = res.Pixels(res.CmdButtonHeight());
    const int sidebarWidthPx = res.Pixels(res.CmdButtonWidth());

    // Every caption of both bars must fit its button in two lines, in any language: bold at
    // the size the buttons suggest if it fits, else regular, else a point smaller.
    QStringList toolbarCaptions;
    for (int i = 0; i < MainToolbar::Buttons; ++i)
        toolbarCaptions << m_toolbar->caption(i);
    QStringList sidebarCaptions;
    for (qint16 n = 0; n < MainToolbar::Buttons; ++n) {
        for (const SidebarMenus::Row &row : SidebarMenus::menu(n))
            sidebarCaptions << GetResourceString(row.lCaption);
    }
    const auto fits = [&](const QFont &f) {
        for (const QString &caption : std::as_const(toolbarCaptions)) {
            if (!DrawnButton::captionFits(f, caption, iToolbarWidthPx, 2))
                return false;
        }
        for (const QString &caption : std::as_const(sidebarCaptions)) {
            if (!DrawnButton::captionFits(f, caption, sidebarWidthPx, 2))
                return false;
        }
        return true;
    };
    QFont font = this->font();
    bool found = false;
    for (int size = MainLayout::buttonFontPointSize(heightPx, res.CmdButtonFontSize());
         size >= MinCaptionPointSize && !found;
         --size) {
        font.setPointSize(size);
        for (bool bold : {true, false}) {
            font.setBold(bold);
            if (fits(font)) {
                found = true;
                break;
            }
        }
    }
    if (!found) { // the smallest legible size, wrapped as it must be
        font.setPointSize(MinCaptionPointSize);
        font.setBold(false);
    }

    const int imageSize = MainLayout::imageSize(heightPx, QFontMetrics(font).lineSpacing());
    m_toolbar->setMetrics(font, imageSize);
    m_sidebar->setMetrics(res.CmdButtonWidth(),
                          res.CmdButtonHeight(),
                          res.ScreenTwips(),
                          res.ScreenTwips(),
                          font,
                          imageSize);
    for (int i = 0; i < MainToolbar::Buttons; ++i)
        m_toolbar->button(i)->resize(m_toolbar->button(i)->width(), heightPx);
}

void FormMain::layoutWindow()
{
    const ScreenRes &res = screenRes();
    MainLayout::Input in;
    in.twipsX = res.ScreenTwips();
    in.twipsY = res.ScreenTwips();
    in.innerWidth = width() * in.twipsX;
    in.innerHeight = height() * in.twipsY;
    in.buttonWidth = res.CmdButtonWidth();
    in.buttonHeight = res.CmdButtonHeight();
    in.titleHeight = lblTitle->sizeHint().height() * in.twipsY;
    const int statusBarHeight = pnl3dStatusBar->sizeHint().height();
    in.statusBarHeight = statusBarHeight * in.twipsY;
    const MainLayout layout(in);
    applyButtonMetrics(int(layout.toolbarButtonWidth() / in.twipsX));
    auto px = [&in](const QRectF &twips) {
        return MainLayout::pixels(twips, in.twipsX, in.twipsY);
    };

    for (int i = 0; i < MainToolbar::Buttons; ++i) {
        m_toolbar->button(i)->setGeometry(px(layout.toolbarButton(i)));
        m_toolbar->button(i)->show();
    }
    m_sidebar->frame()->setGeometry(px(layout.sideBarFrame()));
    m_sidebar->ArrangeSidebar();
    lblTitle->setGeometry(px(layout.title()));
    picStatusHost->setGeometry(px(layout.statusHost()));
    picInfoHost->setGeometry(px(layout.infoHost()));
    pnl3dStatusBar->setGeometry(0, height() - statusBarHeight, width(), statusBarHeight);
    m_statusPanel->relayout();
    picInfoHost->show();
    picStatusHost->show();
    lblTitle->show();
    pnl3dStatusBar->show();
    // A closed menu stays closed: the frame shows only while a menu is open.
    if (m_sidebar->buttonsInUse() > 0)
        m_sidebar->frame()->show();
}

void FormMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    try {
        layoutWindow();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void FormMain::SelectMenu(qint16 iMenu)
{
    if (iMenu >= MainToolbar::Buttons)
        return;
    m_toolbar->pressOnly(iMenu);
    if (iMenu < 0) {
        m_sidebar->ClearSidebar();
        m_sidebar->frame()->hide();
        return;
    }
    if (iMenu == SidebarMenus::TeacherButton) {
        PostCommand(QStringLiteral("SHOWTEACHER"));
        m_toolbar->release(iMenu);
        return;
    }
    m_sidebar->ClearSidebar();
    for (const SidebarMenus::Row &row : SidebarMenus::menu(iMenu)) {
        m_sidebar->AddSidebarButton(row.nImage,
                                    GetResourceString(row.lCaption),
                                    QString::fromLatin1(row.sCommand),
                                    row.nTop,
                                    row.nLeft,
                                    GetResourceString(row.lHelpTip));
    }
    m_sidebar->frame()->setCaption(m_toolbar->caption(iMenu));
    m_sidebar->frame()->show();
    m_sidebar->ArrangeSidebar();
    m_currentMenu = iMenu;
}

void FormMain::HelpTips(const QString &sTip)
{
    if (sTip == m_helpTipTag)
        return;
    m_helpTipTag = sTip;
    tmrHelpTipTimer->setInterval(HelpTipDelay);
    tmrHelpTipTimer->start();
}

void FormMain::showHelpTip()
{
    tmrHelpTipTimer->stop();
    pnl3dStatusBar->setHelpLine(m_helpTipTag);
}

void FormMain::statusPicturePressed()
{
    if (!m_gesture.statusPicturePressed())
        return;
    // The list is a modal dialog: open it once the press has been handled.
    QTimer::singleShot(0, this, [this] {
        try {
            if (gContextManager)
                modShowMonitor::ShowMonitor(*gContextManager, this);
        } catch (...) {
        }
    });
}

void FormMain::mouseMoveEvent(QMouseEvent *event)
{
    HelpTips(QString());
    QWidget::mouseMoveEvent(event);
}

bool FormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_sidebar->frame()) {
            HelpTips(QStringLiteral(" "));
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormMain::MachineStart(bool bStart)
{
    m_statusPanel->MachineStart(bStart);
}

void FormMain::MachineStatus(qint16 iState, bool bActive)
{
    m_statusPanel->MachineStatus(iState, bActive);
}

void FormMain::MachineAgentChange(bool bAgent)
{
    m_statusPanel->MachineAgentChange(bAgent);
}

void FormMain::UpdateMachineSettings()
{
    m_statusPanel->UpdateMachineSettings();
}

void FormMain::UpdateUserSettings()
{
    m_statusPanel->UpdateUserSettings();
}

void FormMain::PostCommand(const QString &sCmd)
{
    m_queue.post(sCmd);
    modUtilities::PostClick(cmdPost);
}

void FormMain::CommandProcess()
{
    // The window is going away with the shell: a click still queued must not start work on
    // managers that are already released.
    if (m_unloading)
        return;
    m_queue.process(
            [this](const Command &command) {
                const auto it = m_commands.constFind(command.word);
                if (it == m_commands.cend())
                    return true; // unknown words are dropped without a message
                return it.value()(command.tail);
            },
            [](const ShellError &e) { modReport::ReportError(e); });
}

void FormMain::SetCommand(const QString &sWord, CommandWork work)
{
    m_commands[sWord.toUpper()] = std::move(work);
}

void FormMain::ShowShell()
{
    activateWindow();
    setFocus();
    SelectMenu(0);
    // On top once, without staying there.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
}

void FormMain::SendToBack()
{
    lower();
}

void FormMain::Unload()
{
    m_unloading = true;
    m_sidebar->ClearSidebar();
    close();
}

void FormMain::closeEvent(QCloseEvent *event)
{
    // The window closes only when the shell ends; Alt+F4 asks like the exit button.
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    PostCommand(QStringLiteral("TERMINATE"));
}

void FormMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        modHelp::ShowHelpContext(this, IDH_MAIN_WINDOW);
        return;
    }
    QWidget::keyPressEvent(event);
}
