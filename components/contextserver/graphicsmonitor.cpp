#include "graphicsmonitor.h"

#include "simulatedcontroller.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int TouchesKept = 64;
constexpr int FeaturesKept = 32;
const QColor Background(28, 32, 38);
const QColor TravelArea(52, 58, 66);
const QColor GridLine(66, 73, 82);
const QColor FineGrid(44, 50, 57);
const QColor Plate(84, 91, 100);
const QColor Ink(214, 220, 228);
const QColor Dim(150, 158, 168);

// Maps millimetres of the table (Y pointing away from the operator) into a screen rectangle.
class View
{
public:
    View(const QRectF &mm, const QRectF &area)
        : m_mm(mm)
    {
        m_scale = qMin(area.width() / mm.width(), area.height() / mm.height());
        m_origin = QPointF(area.left() + (area.width() - mm.width() * m_scale) / 2,
                           area.top() + (area.height() - mm.height() * m_scale) / 2);
    }
    QPointF map(double x, double y) const
    {
        return QPointF(m_origin.x() + (x - m_mm.left()) * m_scale,
                       m_origin.y() + (m_mm.bottom() - y) * m_scale);
    }
    QPointF map(const QVector3D &v) const { return map(v.x(), v.y()); }
    QRectF rect(double x, double y, double w, double h) const
    {
        const QPointF c = map(x, y);
        return QRectF(c.x() - w * m_scale / 2, c.y() - h * m_scale / 2, w * m_scale, h * m_scale);
    }
    QRectF bounds() const
    {
        return QRectF(map(m_mm.left(), m_mm.bottom()), map(m_mm.right(), m_mm.top()));
    }
    double scale() const { return m_scale; }

private:
    QRectF m_mm;
    QPointF m_origin;
    double m_scale = 1;
};

void drawGrid(QPainter &p, const View &view, const QRectF &mm, double step, const QColor &colour)
{
    p.setPen(QPen(colour, 1));
    for (double x = std::ceil(mm.left() / step) * step; x < mm.right(); x += step)
        p.drawLine(view.map(x, mm.top()), view.map(x, mm.bottom()));
    for (double y = std::ceil(mm.top() / step) * step; y < mm.bottom(); y += step)
        p.drawLine(view.map(mm.left(), y), view.map(mm.right(), y));
}

void drawScaleBar(QPainter &p, const QPointF &end, double scale, double mm)
{
    const double bar = mm * scale;
    p.setPen(QPen(Ink, 1));
    p.drawLine(end - QPointF(bar, 0), end);
    p.drawLine(end - QPointF(bar, 4), end - QPointF(bar, -4));
    p.drawLine(end - QPointF(0, 4), end + QPointF(0, 4));
    p.drawText(QPointF(end.x() - bar, end.y() - 6), QStringLiteral("%1 mm").arg(mm));
}

} // namespace

GraphicsMonitor::GraphicsMonitor(const MonitorSettings &settings,
                                 const QString &sCaption,
                                 SimulatedController *controller,
                                 QWidget *parent)
    : MonitorWindow(settings, sCaption, controller, parent)
{
    setMinimumSize(320, 240);
    if (controller) {
        connect(controller,
                &SimulatedController::positionChanged,
                this,
                qOverload<>(&QWidget::update));
        connect(controller,
                &SimulatedController::stateChanged,
                this,
                qOverload<>(&QWidget::update));
        connect(controller,
                &SimulatedController::configChanged,
                this,
                qOverload<>(&QWidget::update));
        connect(controller, &SimulatedController::touched, this, &GraphicsMonitor::addTouch);
        connect(controller,
                &SimulatedController::featureMeasured,
                this,
                &GraphicsMonitor::addFeature);
    }
    finishSetup();
}

void GraphicsMonitor::addTouch(const QVector3D &point)
{
    m_touches.append(point);
    while (m_touches.size() > TouchesKept)
        m_touches.removeFirst();
    update();
}

void GraphicsMonitor::addFeature(const QString &sName, const QVector3D &centre, double size)
{
    m_features.append({sName, centre, size});
    while (m_features.size() > FeaturesKept)
        m_features.removeFirst();
    update();
}

QRectF GraphicsMonitor::partRegion() const
{
    const QVector3D centre = controller()->tableCentre();
    QRectF region(centre.x() - 200, centre.y() - 150, 400, 300);
    for (const QVector3D &t : m_touches)
        region |= QRectF(t.x() - 30, t.y() - 30, 60, 60);
    for (const Feature &f : m_features)
        region |= QRectF(f.centre.x() - f.size / 2 - 30,
                         f.centre.y() - f.size / 2 - 30,
                         f.size + 60,
                         f.size + 60);
    return region;
}

void GraphicsMonitor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Background);
    p.setPen(Ink);
    SimulatedController *machine = controller();
    if (!machine)
        return;
    const MachineConfig &config = machine->config();
    const QFontMetrics fm(font());
    const QVector3D travel = config.travel;
    if (!(travel.x() > 0 && travel.y() > 0 && travel.z() > 0)) {
        p.drawText(rect().adjusted(10, 10, -10, -10),
                   Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("The machine's travel is not set up."));
        return;
    }

    const QRectF body = QRectF(rect()).adjusted(10, 12 + fm.height(), -10, -14 - fm.height());
    const QRectF gauge(body.right() - 16, body.top(), 16, body.height());
    const QRectF views = body.adjusted(0, 0, -30, 0);
    const QRectF region = partRegion();
    // The enlarged part view takes the room when there is room for both.
    if (views.width() >= 380) {
        const double split = views.width() * 0.36;
        drawOverview(p, QRectF(views.left(), views.top(), split - 10, views.height()), region);
        drawPartView(
                p,
                QRectF(views.left() + split, views.top(), views.width() - split, views.height()),
                region);
    } else {
        drawOverview(p, views, region);
    }
    drawZGauge(p, gauge);

    p.setPen(Ink);
    // Texts too long for the window end in "…" rather than at its edge.
    const int room = width() - 20;
    p.drawText(QPointF(10, 6 + fm.ascent()),
               fm.elidedText(
                       config.model.isEmpty() ? config.name : config.model, Qt::ElideRight, room));
    const QVector3D probe = machine->position();
    p.drawText(QPointF(10, height() - 8),
               fm.elidedText(QStringLiteral("X %1   Y %2   Z %3 mm")
                                     .arg(double(probe.x()), 0, 'f', 3)
                                     .arg(double(probe.y()), 0, 'f', 3)
                                     .arg(double(probe.z()), 0, 'f', 3),
                             Qt::ElideRight,
                             room));
}

void GraphicsMonitor::drawOverview(QPainter &p, const QRectF &area, const QRectF &region) const
{
    const SimulatedController *machine = controller();
    const QVector3D travel = machine->config().travel;
    const QRectF mm(0, 0, travel.x(), travel.y());
    const View view(mm, area.adjusted(0, 0, 0, -18));
    const QRectF table = view.bounds();
    p.fillRect(table, TravelArea);
    drawGrid(p, view, mm, 100, GridLine);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(table);

    const QVector3D centre = machine->tableCentre();
    p.setPen(QPen(Plate.lighter(130), 1));
    p.setBrush(Plate);
    p.drawRect(view.rect(centre.x(), centre.y(), 300, 200));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Dim, 1, Qt::DashLine));
    p.drawRect(QRectF(view.map(region.left(), region.bottom()),
                      view.map(region.right(), region.top())));
    p.setPen(QPen(settings().featureColour, 1.5));
    for (const Feature &f : m_features) {
        const double d = qMax(f.size * view.scale(), 5.0);
        p.drawEllipse(view.map(f.centre), d / 2, d / 2);
    }
    p.setPen(QPen(settings().tempPointColour, 1));
    for (const QVector3D &t : m_touches)
        p.drawPoint(view.map(t));

    // The bridge spans X at the probe's Y; the carriage and the probe ride on it.
    const QVector3D probe = machine->position();
    const QPointF tip = view.map(probe);
    p.fillRect(QRectF(table.left() - 6,
                      tip.y() - 30 * view.scale(),
                      table.width() + 12,
                      60 * view.scale()),
               QColor(200, 205, 215, 60));
    p.setPen(QPen(Ink, 1));
    p.drawRect(view.rect(probe.x(), probe.y(), 70, 50));
    p.setBrush(Qt::white);
    p.drawEllipse(tip, 4, 4);
    p.setBrush(Qt::NoBrush);
    drawScaleBar(p, QPointF(table.right(), area.bottom() - 4), view.scale(), 100);
}

void GraphicsMonitor::drawPartView(QPainter &p, const QRectF &area, const QRectF &region) const
{
    const SimulatedController *machine = controller();
    const View view(region, area.adjusted(0, 0, 0, -18));
    const QRectF frame = view.bounds();
    p.fillRect(frame, QColor(36, 41, 48));
    drawGrid(p, view, region, 10, FineGrid);
    drawGrid(p, view, region, 50, GridLine);
    p.save();
    p.setClipRect(frame);

    const QVector3D centre = machine->tableCentre();
    p.setPen(QPen(Plate.lighter(140), 1.5));
    p.setBrush(QColor(84, 91, 100, 120));
    p.drawRect(view.rect(centre.x(), centre.y(), 300, 200));
    if (machine->config().option(QStringLiteral("RotaryTableAvailable"))) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Dim, 1, Qt::DashLine));
        p.drawEllipse(view.rect(centre.x(), centre.y(), 320, 320));
    }

    p.setBrush(Qt::NoBrush);
    const QColor featureColour = settings().featureColour;
    for (const Feature &f : m_features) {
        const double d = qMax(f.size, 4.0);
        p.setPen(QPen(featureColour, 2));
        p.drawEllipse(view.rect(f.centre.x(), f.centre.y(), d, d));
        p.drawText(view.map(f.centre) + QPointF(d * view.scale() / 2 + 4, -4), f.name);
    }
    p.setPen(QPen(settings().tempPointColour, 1.5));
    for (const QVector3D &t : m_touches) {
        const QPointF c = view.map(t);
        p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
        p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
    }

    // The stylus tip at its true size (4 mm ball) with a cross-hair.
    const QPointF tip = view.map(machine->position());
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(tip - QPointF(12, 0), tip + QPointF(12, 0));
    p.drawLine(tip - QPointF(0, 12), tip + QPointF(0, 12));
    const double r = qMax(2.0 * view.scale(), 3.0);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(tip, r, r);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Dim, 1));
    p.drawRect(frame);
    p.setPen(Ink);
    p.drawText(QPointF(frame.left() + 6, frame.top() + QFontMetrics(p.font()).ascent() + 4),
               QStringLiteral("Part area"));
    drawScaleBar(p, QPointF(frame.right(), area.bottom() - 4), view.scale(), 50);
}

void GraphicsMonitor::drawZGauge(QPainter &p, const QRectF &area) const
{
    const SimulatedController *machine = controller();
    const double z = machine->position().z() / machine->config().travel.z();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::NoBrush);
    const QRectF gauge = area.adjusted(0, 16, 0, -18);
    p.drawRect(gauge);
    const double top = gauge.bottom() - gauge.height() * qBound(0.0, z, 1.0);
    p.fillRect(QRectF(gauge.left() + 1, top, gauge.width() - 2, gauge.bottom() - top),
               QColor(90, 140, 200));
    p.drawText(QPointF(gauge.left() + 3, area.top() + 10), QStringLiteral("Z"));
}
