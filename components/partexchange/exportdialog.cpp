/*
 * Shows the parts handed in as a two-column checklist of name and folder, and gives back the
 * relative paths of the ticked rows through chosen(). Each row keeps its part's relative path in
 * the user role of column 0, and chosen() reads those values back. updateButtons() calls chosen()
 * whenever a row's check changes, so Export is enabled only while at least one row is ticked.
 * Select all and Select none go through setAll(), and their check changes reach updateButtons()
 * through the same itemChanged signal. IndicatorStyle makes the list's check boxes large enough to
 * hit with a finger.
 */
#include "exportdialog.h"

#include "exchangetexts.h"
#include "screenscale.h"
#include "windowrole.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Check boxes a finger can hit; the view places the text after them (a style sheet's
// indicator size would draw the box over the text).
class IndicatorStyle : public QProxyStyle
{
public:
    explicit IndicatorStyle(int size)
        : m_size(size)
    {}

    // Only the indicator width and height are answered with the fixed size; every other metric
    // comes from the proxied style.
    int pixelMetric(PixelMetric metric,
                    const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return m_size;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size;
};

} // namespace

ExportDialog::ExportDialog(const QList<Part> &parts, qint32 lLanguage, QWidget *parent)
    : QDialog(parent)
{
    using namespace ExchangeTexts;
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(text(ExportTitle, lLanguage));
    lblChoose = new QLabel(text(ChooseParts, lLanguage), this);
    lblChoose->setObjectName(QStringLiteral("lblChoose"));
    lblChoose->setWordWrap(true);

    lvParts = new QTreeWidget(this);
    lvParts->setObjectName(QStringLiteral("lvParts"));
    lvParts->setAccessibleName(text(ChooseParts, lLanguage));
    lvParts->setColumnCount(2);
    lvParts->setHeaderLabels({text(PartColumn, lLanguage), text(FolderColumn, lLanguage)});
    lvParts->setRootIsDecorated(false);
    lvParts->setUniformRowHeights(true);
    // Long names end in "…" instead of scrolling sideways; the tool tip keeps them whole.
    lvParts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvParts->setTextElideMode(Qt::ElideMiddle);
    lvParts->header()->setStretchLastSection(false);
    lvParts->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvParts->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const Part &part : parts) {
        // The folder column shows the parent of the relative path. "mill/bracket" gives "mill",
        // while a part lying at the top, "bracket", gives "." and is shown as "/".
        const QString folder = QFileInfo(part.relative).path();
        auto *item = new QTreeWidgetItem(
                lvParts, {part.name, folder == QLatin1String(".") ? QStringLiteral("/") : folder});
        // The full relative path is stored in the user role, and chosen() returns that path rather
        // than the folder text that is displayed.
        item->setData(0, Qt::UserRole, part.relative);
        item->setToolTip(0, part.name);
        item->setToolTip(1, part.relative);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // A touch anywhere on a row ticks it, not only on its small box (which ticks it itself).
    connect(lvParts, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) {
        // Records the check state before the click, so itemClicked can tell whether Qt has already
        // toggled the box itself.
        m_pressedState = item->checkState(0);
    });
    connect(lvParts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // An unchanged state means the press was off the box: an unchecked row pressed on its name
        // is still Unchecked, so it is ticked here. A press on the box has already flipped the
        // state, the two states differ, and nothing more happens, so the row is not toggled twice.
        if (item->checkState(0) == m_pressedState)
            item->setCheckState(0, m_pressedState == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(lvParts, &QTreeWidget::itemChanged, this, &ExportDialog::updateButtons);

    cmdSelectAll = new QPushButton(text(SelectAll, lLanguage), this);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdSelectNone = new QPushButton(text(SelectNone, lLanguage), this);
    cmdSelectNone->setObjectName(QStringLiteral("cmdSelectNone"));
    cmdExport = new QPushButton(text(ExportButton, lLanguage), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    // Export is the default button, so Enter accepts the dialog while Export is enabled.
    cmdExport->setDefault(true);
    cmdCancel = new QPushButton(text(CancelButton, lLanguage), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(cmdSelectNone, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(cmdExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdSelectNone);
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblChoose);
    layout->addWidget(lvParts, 1);
    layout->addLayout(buttons);
    for (QPushButton *button : {cmdSelectAll, cmdSelectNone, cmdExport, cmdCancel})
        button->setAccessibleName(button->text());

    WindowRole::set(this, QAccessible::Dialog);
    const ScreenScale scale;
    scale.apply(this);
    // The list is worked with a finger: its text as large as the buttons', its boxes too.
    QFont listFont = lvParts->font();
    listFont.setPointSize(scale.buttonFontSize());
    lvParts->setFont(listFont);
    // The boxes are half a row high. The style is parented to the list so that it is deleted with
    // the list, because setStyle does not take ownership.
    auto *indicators = new IndicatorStyle(scale.rowHeight() / 2);
    indicators->setParent(lvParts);
    lvParts->setStyle(indicators);
    scale.place(this, scale.windowSize(QSize(760, 560)));
    // Called once by hand because no row is ticked yet and no itemChanged has fired, so Export
    // starts disabled.
    updateButtons();
}

// Walks the rows in display order; all rows here are top-level. The result is empty when nothing
// is ticked.
QStringList ExportDialog::chosen() const
{
    QStringList folders;
    for (int i = 0; i < lvParts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvParts->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            folders << item->data(0, Qt::UserRole).toString();
    }
    return folders;
}

void ExportDialog::setAll(bool bChecked)
{
    for (int i = 0; i < lvParts->topLevelItemCount(); ++i)
        lvParts->topLevelItem(i)->setCheckState(0, bChecked ? Qt::Checked : Qt::Unchecked);
}

void ExportDialog::updateButtons()
{
    cmdExport->setEnabled(!chosen().isEmpty());
}
