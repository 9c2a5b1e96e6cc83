#include "formmain.h"

#include "commands.h"
#include "helpids.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modstartup.h"
#include "modstringres.h"
#include "modutilities.h"
#include "screenres.h"
#include "shellerror.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using modStringRes::GetResourceString;

namespace {

constexpr int InfoLabels = 23;

// Captions of the status labels 0 to 22.
qint32 infoCaptionId(int i)
{
    if (i == 0)
        return 42181;
    if (i == 1)
        return 42180;
    if (i <= 16)
        return 42180 + i;
    return 42180 + i; // 17 -> 42197, 18..22 -> 42198..42202
}

} // namespace

FormMain::FormMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Zelk Set Up"));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);

    cmdPost = new QPushButton(this);
    cmdPost->setObjectName(QStringLiteral("cmdPost"));
    cmdPost->hide();
    connect(cmdPost, &QPushButton::clicked, this, &FormMain::CommandProcess);

    for (int i = 0; i < InfoLabels; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblInfo%1").arg(i));
        lblInfo.append(label);
    }
    modCommands::RegisterCommands(*this);
}

FormMain::~FormMain()
{
    if (gFormMain == this)
        gFormMain = nullptr;
}

bool FormMain::Initialize()
{
    try {
        m_currentMenu = 1;
        Load();
        layoutWindow();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        showMaximized();
        return true;
    } catch (const ShellError &e) {
        modStartup::ReportError(e);
        return false;
    }
}

void FormMain::Load()
{
    modStringRes::SetFormFont(this);
    lblTitle->setText(GetResourceString(42272));
    lblTitle->setAccessibleName(lblTitle->text());
    for (int i = 0; i < InfoLabels; ++i) {
        lblInfo[i]->setText(GetResourceString(infoCaptionId(i)));
        lblInfo[i]->setAccessibleName(lblInfo[i]->text());
    }
    setProperty("HelpContextID", IDH_MAIN_WINDOW);
}

void FormMain::layoutWindow()
{
    const ScreenRes *res = gScreenRes;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(res ? res->TitleFontSize() : 18);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("background:#1f3b57;color:white;padding:8px;"));
    layout->addWidget(lblTitle);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 16, 24, 16);
    for (int i = 0; i < InfoLabels; ++i) {
        QFont f = lblInfo[i]->font();
        f.setPointSize(res ? res->LabelFontSize() : 10);
        lblInfo[i]->setFont(f);
        grid->addWidget(lblInfo[i], i % 12, i / 12);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe8, 0xed, 0xf2));
    setPalette(pal);
    setAutoFillBackground(true);
}

void FormMain::PostCommand(const QString &sCmd)
{
    m_queue.Post(sCmd);
    modUtilities::PostClick(cmdPost);
}

void FormMain::CommandProcess()
{
    m_queue.Process(
            [this](const Command &command) {
                const auto it = m_commands.constFind(command.word);
                if (it == m_commands.cend())
                    return true; // unknown words are dropped without a message
                return it.value()(command.tail);
            },
            [](const ShellError &e) { modStartup::ReportError(e); });
}

void FormMain::SetCommand(const QString &sWord, CommandWork work)
{
    m_commands.insert(sWord.toUpper(), std::move(work));
}

void FormMain::ShowShell()
{
    activateWindow();
    setFocus();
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
