#pragma once

#include "dialogbase.h"

#include <QList>

class ColorSample;
class ColorSwatch;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TeacherManager;
class TouchIndicatorStyle;

// The graphics monitor's property page: the colour of features, the colour of temporary
// points and the unit the monitor exports in. OK stores them and tells the running teacher's
// monitor to read them again.
class FormGraphicsPropertyPage : public DialogBase
{
    Q_OBJECT

public:
    explicit FormGraphicsPropertyPage(TeacherManager &teacher, QWidget *parent = nullptr);

    // The key the page works on, and the user's key (kept, not used); shows the stored values.
    void SetMonitor(const QString &sMonKey, const QString &sUKey);

protected:
    void layoutControls() override;

private:
    QList<ColorSwatch *> makeSwatches(QGroupBox *frame, const char *prefix, ColorSample *sample);
    void showColor(ColorSample *sample, const QList<ColorSwatch *> &swatches, qint32 lColor);
    void confirm();

    TeacherManager &m_teacher;
    QString m_monKey;
    QString m_userKey;

    QGroupBox *FrameFeatureColor = nullptr;
    ColorSample *PicFeature = nullptr;
    QGroupBox *FrameSelectColor1 = nullptr;
    QList<ColorSwatch *> m_featureSwatches;
    QGroupBox *FrameTempPointColor = nullptr;
    ColorSample *PicTempPoint = nullptr;
    QGroupBox *FrameSelectColor2 = nullptr;
    QList<ColorSwatch *> m_tempPointSwatches;
    QGroupBox *FrameUnitExport = nullptr;
    QRadioButton *OptionMetric = nullptr;
    QRadioButton *OptionInch = nullptr;
    QPushButton *IDOK = nullptr;
    QPushButton *IDCancel = nullptr;
    QPushButton *IDHelp = nullptr;
    TouchIndicatorStyle *m_indicatorStyle = nullptr;
};
