#include "formshowmonitor.h"

#include "contextmanager.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"

#include <QListWidget>
#include <QPushButton>

FormShowMonitor::FormShowMonitor(ContextManager &manager, QWidget *parent)
    : DialogBase(parent)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("FormShowMonitor"));
    lstMonitors = new QListWidget(this);
    lstMonitors->setObjectName(QStringLiteral("lstMonitors"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setCaptionId(this, 42287);
    setCaptionId(cmdOK, 42288);
    setCaptionId(cmdCancel, 40005);
    lstMonitors->setAccessibleName(modStringRes::GetResourceString(42287));
    connect(cmdOK, &QPushButton::clicked, this, &FormShowMonitor::chooseMonitor);
    connect(lstMonitors, &QListWidget::itemDoubleClicked, this, &FormShowMonitor::chooseMonitor);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_chosenKey.clear();
        reject();
    });
    load();
    // The list would make its first row current when it takes the focus, which looks chosen
    // although OK would show nothing; the default button takes the focus instead.
    cmdOK->setFocus();
}

void FormShowMonitor::loadTexts()
{
    for (qint32 i = 1; i <= m_manager.MonitorCount(); ++i) {
        RegEntry reg;
        reg.OpenKey(m_manager.MonitorKey(i));
        lstMonitors->addItem(modStringRes::TranslateCaption(reg.GetString(QStringLiteral("Name"))));
    }
}

void FormShowMonitor::layoutControls()
{
    // A list wide enough for three buttons, tall enough for a few rows a finger can hit.
    const int buttonW = px(screenRes().CmdButtonWidth());
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(120);
    const int listW = std::max(3 * buttonW, px(3600));
    const int listH = std::max(4 * buttonH, px(2400));
    lstMonitors->setGeometry(gap, gap, listW, listH);
    const int top = lstMonitors->geometry().bottom() + 1 + gap;
    cmdCancel->move(lstMonitors->geometry().right() + 1 - buttonW, top);
    cmdOK->move(cmdCancel->x() - gap - buttonW, top);
    setFixedSize(listW + 2 * gap, top + buttonH + gap);
}

void FormShowMonitor::chooseMonitor()
{
    // Only a chosen entry counts: the list makes its first row current, without choosing it,
    // as soon as it takes the focus.
    const QList<QListWidgetItem *> chosen = lstMonitors->selectedItems();
    const int row = chosen.isEmpty() ? -1 : lstMonitors->row(chosen.first());
    m_chosenKey = row >= 0 ? m_manager.MonitorKey(row + 1) : QString();
    accept();
}

void FormShowMonitor::ShowMonitor()
{
    try {
        if (!m_manager.CurrentContext())
            return;
        exec();
        if (!m_chosenKey.isEmpty())
            m_manager.PostMonitorMessage(m_chosenKey, 1, QString());
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

namespace modShowMonitor {

void ShowMonitor(ContextManager &manager, QWidget *parent)
{
    if (!manager.CurrentContext())
        return;
    try {
        FormShowMonitor form(manager, parent);
        form.ShowMonitor();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

} // namespace modShowMonitor
