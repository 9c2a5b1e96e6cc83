#pragma once

#include "monitorsettings.h"

#include <QPointer>
#include <QWidget>

class SimulatedController;

// A monitor of the running machine: a small top-level window made from a monitor key,
// captioned with the monitor's name and placed from the user's layout. It records in the
// store whether the operator shows or hides it.
class MonitorWindow : public QWidget
{
    Q_OBJECT

public:
    MonitorWindow(const MonitorSettings &settings,
                  const QString &sCaption,
                  SimulatedController *controller,
                  QWidget *parent = nullptr);

    QString monitorKey() const { return m_settings.monitorKey; }
    const MonitorSettings &settings() const { return m_settings; }

    // Takes the settings again (colours, units); the place stays where the operator left it.
    void applySettings(const MonitorSettings &settings);
    // Shows the window, brings it to the front and records it as visible.
    void showMonitor();
    // Closes the window for good without recording anything (the context ends).
    void closeQuietly();
    // Larger text for large-format screens.
    virtual void setLargeFormat(bool bLarge);

    // The pixel rectangle for a position in twips on a screen of that many dots per inch.
    static QRect twipsToPixels(const QRectF &twips, double dpi);

protected:
    // Sizes the controls for the screen and places the window; the last step of a monitor's
    // construction, once its controls are made.
    void finishSetup();
    void closeEvent(QCloseEvent *event) override;
    virtual void settingsChanged() {}
    SimulatedController *controller() const { return m_controller; }
    bool largeFormat() const { return m_largeFormat; }

private:
    void place();
    void recordVisible(bool bVisible);

    MonitorSettings m_settings;
    QPointer<SimulatedController> m_controller;
    bool m_closingQuietly = false;
    bool m_largeFormat = false;
};
