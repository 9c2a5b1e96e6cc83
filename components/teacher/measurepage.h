#pragma once

#include "handmeasurement.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QTableWidget;
class TeacherSession;

// Measure mode: the operator measures features by hand on the quick-teach part; Save adds them
// to its program as steps, Clear throws them away.
class MeasurePage : public QWidget
{
    Q_OBJECT

public:
    explicit MeasurePage(const TeacherSession *session, QWidget *parent = nullptr);

    bool isDirty() const { return !m_features.isEmpty(); }
    int featureCount() const { return int(m_features.size()); }
    // The program steps of the features not yet saved.
    QStringList pendingSteps() const;
    // Adds the measured features to the quick-teach program. False (after a message) when
    // nothing could be written; the features then stay.
    bool save();
    void clear();
    void measure(const QString &sType);

signals:
    void dirtyChanged(bool bDirty);
    void message(const QString &sText, bool bProblem);

private:
    QStringList usedNames() const;

    const TeacherSession *m_session;
    HandMeasurement m_hand;
    QList<TaughtFeature> m_features;
    QTableWidget *tblFeatures = nullptr;
    QPushButton *cmdSaveFeatures = nullptr;
    QPushButton *cmdClearFeatures = nullptr;
};
