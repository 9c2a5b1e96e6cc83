#include "touchtabwidget.h"

#include <QTabBar>

namespace {

class TouchTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;
    void setLeastSize(const QSize &size)
    {
        m_least = size;
        updateGeometry();
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        return QTabBar::tabSizeHint(index).expandedTo(m_least);
    }

private:
    QSize m_least;
};

} // namespace

TouchTabWidget::TouchTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new TouchTabBar(this));
}

void TouchTabWidget::setLeastTabSize(const QSize &size)
{
    static_cast<TouchTabBar *>(tabBar())->setLeastSize(size);
}
