#pragma once

#include <QTabWidget>

// A tab widget whose tabs are a finger high and at least a command button wide.
class TouchTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TouchTabWidget(QWidget *parent = nullptr);

    // The least size of every tab, in pixels; the layout sets it once the scaling is known.
    void setLeastTabSize(const QSize &size);
};
