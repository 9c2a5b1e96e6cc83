#pragma once

#include <QFont>
#include <QMargins>
#include <QString>
#include <QWidget>

class QScreen;

// The border and title strip drawn around a top-level window when no window manager does it:
// a window of its own just below the one it frames, with a hole where that one lies. Its
// accessible name is the whole title; the strip shows it elided with "…" when it is too long.
class WindowFrame : public QWidget
{
    Q_OBJECT

public:
    // Sizes on a screen: the border's width, the strip's height and its font.
    struct Metrics
    {
        int border = 1;
        int title = 20;
        QFont font;
    };
    static Metrics metrics(const QScreen *screen);
    static QMargins margins(const QScreen *screen);
    // Whether the platform keeps windows in an order and shapes them (not the offscreen one).
    static bool platformStacks();

    // A frame for window, its child so that it goes when the window goes.
    explicit WindowFrame(QWidget *window);

    QWidget *framed() const { return m_window; }
    QString title() const { return m_title; }
    // The title as the strip shows it.
    QString shownTitle() const;
public slots:
    // Around the window where it is now, in the sizes of its screen; the title taken anew.
    void follow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_window = nullptr;
    QString m_title;
    Metrics m_metrics;
};
