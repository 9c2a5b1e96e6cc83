#include "touchrows.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace {

// Rows at least a finger high; in a list, text that is too long for the row ends in "…"
// instead of running past the edge.
class TouchRowDelegate : public QStyledItemDelegate
{
public:
    TouchRowDelegate(int height, QAbstractItemView *view)
        : QStyledItemDelegate(view)
        , m_height(height)
        , m_view(view)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize hint = QStyledItemDelegate::sizeHint(option, index);
        hint.setHeight(std::max(hint.height(), m_height));
        if (qobject_cast<QListView *>(m_view))
            hint.setWidth(std::min(hint.width(), std::max(1, m_view->viewport()->width())));
        return hint;
    }

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        if (qobject_cast<QListView *>(m_view))
            opt.rect.setRight(std::min(opt.rect.right(), m_view->viewport()->width() - 1));
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    int m_height;
    QAbstractItemView *m_view;
};

} // namespace

void TouchRows::apply(QAbstractItemView *view, int height)
{
    view->setItemDelegate(new TouchRowDelegate(height, view));
    view->setTextElideMode(Qt::ElideRight);
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->verticalHeader()->setMinimumSectionSize(height);
        table->verticalHeader()->setDefaultSectionSize(height);
    }
    if (auto *list = qobject_cast<QListView *>(view)) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust);
    }
}
