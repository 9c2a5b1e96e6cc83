#pragma once

#include "monitorwindow.h"

#include <QList>
#include <QVector3D>

// The graphics monitor: the machine from above with the bridge and the probe, the part area
// enlarged beside it with the points the probe touched (temporary point colour) and the
// features the agents measured (feature colour), and the probe's height.
class GraphicsMonitor : public MonitorWindow
{
    Q_OBJECT

public:
    GraphicsMonitor(const MonitorSettings &settings,
                    const QString &sCaption,
                    SimulatedController *controller,
                    QWidget *parent = nullptr);

    int touchCount() const { return int(m_touches.size()); }
    int featureCount() const { return int(m_features.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Feature
    {
        QString name;
        QVector3D centre;
        double size = 0;
    };

    void addTouch(const QVector3D &point);
    void addFeature(const QString &sName, const QVector3D &centre, double size);
    // The part of the table the enlarged view shows: the fixture area and all that was measured.
    QRectF partRegion() const;
    void drawOverview(QPainter &p, const QRectF &area, const QRectF &region) const;
    void drawPartView(QPainter &p, const QRectF &area, const QRectF &region) const;
    void drawZGauge(QPainter &p, const QRectF &area) const;

    QList<QVector3D> m_touches;
    QList<Feature> m_features;
};
