#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The status bar at the bottom of the main window: panel 1 the help line, panel 2 the time of
// day, kept current by a timer.
class StatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent);

    void setHelpLine(const QString &sText);
    QString helpLine() const;

signals:
    // The help line text for the pointer at its position over the bar.
    void helpTip(const QString &sMessage);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void refreshTime();
    void showHelpLine();
    void updateAccessibleNames();
    void fitToFont();

    QLabel *pnlHelpLine;
    QLabel *pnlTime;
    QTimer *tmrTimeDate;
    QString m_helpLine;
};
