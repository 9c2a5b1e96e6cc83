#pragma once

#include "dialogbase.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

class QFrame;
class QLabel;
class QPushButton;

// The About box: product name and version, the legal lines and a short description of the
// computer the program runs on.
class FormAbout : public DialogBase
{
    Q_OBJECT

public:
    static constexpr int LegalLabelCount = 8;
    static constexpr int VisibleLegalLabels = 4;

    // What the system description is made of; values not found stay empty.
    struct SystemFacts
    {
        QString sPlatform; // uname sysname, "Linux"
        QString sRelease;  // uname release, "6.1.0-18-amd64"
        QString sBuild;    // uname version, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
        QString sProcessor;
        std::optional<qint64> totalKb;
        std::optional<qint64> availableKb;
    };

    explicit FormAbout(QWidget *parent = nullptr);

    // Shows the box modally; returns when it is closed.
    void ShowAbout();

    // This computer: uname, the first "model name" of /proc/cpuinfo, /proc/meminfo.
    static SystemFacts ReadSystemFacts();
    static QString ProcessorFromCpuInfo(const QString &sCpuInfo);
    // {MemTotal, MemAvailable} in kB; MemFree stands in for MemAvailable on old kernels.
    static std::pair<std::optional<qint64>, std::optional<qint64>>
    MemoryFromMemInfo(const QString &sMemInfo);
    // The five lines of lblSysInfo, each ending in a line break.
    static QString SystemDescription(const SystemFacts &facts);

protected:
    void loadTexts() override;
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLabelText(QLabel *label, const QString &sText);

    QLabel *Picture1 = nullptr;
    QLabel *lblAppName = nullptr;
    QLabel *lblSubTitle = nullptr;
    std::array<QLabel *, LegalLabelCount> lblCopyRight{};
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    QLabel *lblSysInfo = nullptr;
    QPushButton *cmdOK = nullptr;
};
