#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The window of an alignment agent: the features to measure and their progress, the
// machine's messages, and the buttons Measure, Done, Cancel and Back to Zelk Set Up.
class AgentWindow : public QDialog
{
    Q_OBJECT

public:
    enum FeatureState { Waiting, Measuring, Measured };

    explicit AgentWindow(const QString &sTitle,
                         const QString &sInstructions,
                         QWidget *parent = nullptr);

    void addFeature(const QString &sText);
    void setFeatureState(int iFeature, FeatureState state);
    void setProgress(int iDone, int iTotal);
    void setMessage(const QString &sText, bool bProblem = false);
    void setResult(const QString &sText);
    void setMeasureEnabled(bool bEnabled);
    void setDoneEnabled(bool bEnabled);
    void setTouchSized(bool bTouch);
    // Closes the window as the agent ends, without asking to cancel.
    void closeByAgent();

signals:
    void measureRequested();
    void doneRequested();
    void cancelRequested();
    void shellRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *lblInstructions = nullptr;
    QListWidget *lstFeatures = nullptr;
    QProgressBar *prgTouches = nullptr;
    QLabel *lblMessage = nullptr;
    QLabel *lblResult = nullptr;
    QPushButton *cmdMeasure = nullptr;
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdBack = nullptr;
    bool m_closingByCode = false;
};
