/*
 * Gives every dialog the same start. The constructor ties F1 to one help handler shared by all
 * dialogs. load(), called once by a subclass, then applies in order: captions from string ids, the
 * subclass's own texts, the screen scaling of buttons, labels and item views, the subclass's
 * layout, and centring. Captions must be registered through setCaptionId or commandButton before
 * load runs, because load reads them only then. The ScreenRes member holds the scaling that px,
 * commandWidth and applyTextFontSize read.
 */
#include "dialogbase.h"

#include "modreport.h"
#include "modstringres.h"
#include "modutilitiesui.h"
#include "shellerror.h"
#include "touchrows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabBar>

#include <algorithm>

namespace {

// One handler for the whole program, kept in a function-local static so it exists before any
// dialog is built. It is empty until SetHelpHandler is called, and until then help requests do
// nothing.
std::function<void(QWidget *, qint32)> &helpHandler()
{
    static std::function<void(QWidget *, qint32)> handler;
    return handler;
}
} // namespace

DialogBase::DialogBase(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The lambda looks the handler up when the signal fires, so a handler set after this dialog
    // was built is still used.
    connect(this, &DialogBase::helpRequested, this, [this](qint32 id) {
        if (helpHandler())
            helpHandler()(this, id);
    });
}

void DialogBase::SetHelpHandler(std::function<void(QWidget *, qint32)> handler)
{
    helpHandler() = std::move(handler);
}

void DialogBase::setCaptionId(QWidget *widget, qint32 lStringId)
{
    m_captionIds.insert(widget, lStringId);
}

void DialogBase::load()
{
    modStringRes::SetFormFont(this);
    for (auto it = m_captionIds.cbegin(); it != m_captionIds.cend(); ++it) {
        QWidget *w = it.key();
        const QString text = modStringRes::GetResourceString(it.value());
        if (w == this)
            setWindowTitle(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setTitle(text);
        // A name set elsewhere is kept. Otherwise the caption, with its & mnemonic markers
        // removed, becomes the name screen readers announce.
        if (w->accessibleName().isEmpty())
            w->setAccessibleName(QString(text).remove(u'&'));
    }
    loadTexts();
    // Failing to fit the screen does not stop the dialog: the error is reported and the scaling
    // calls below still run.
    try {
        m_screenRes.InitializeForScreen();
    } catch (const ShellError &e) {
        // The dialog still opens, sized for the screen; the operator learns what failed.
        modReport::ReportError(e);
    }
    m_screenRes.SetAllCommands(this);
    m_screenRes.SetAllLabels(this);
    const int rowHeight = px(m_screenRes.CmdButtonHeight());
    // Item views get touch-high rows at the command-button height.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
        TouchRows::apply(view, rowHeight);
        // Entries are read at the distance of the buttons beside them, so in the buttons' size.
        QFont font = view->font();
        font.setPointSize(m_screenRes.CmdButtonFontSize());
        view->setFont(font);
    }
    layoutControls();
    modUtilities::CenterForm(this);
}

void DialogBase::keyPressEvent(QKeyEvent *event)
{
    // With no help context id, F1 goes on to QDialog like any other key.
    if (event->key() == Qt::Key_F1 && m_helpContextId != 0) {
        emit helpRequested(m_helpContextId);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int DialogBase::commandWidth(std::initializer_list<const QAbstractButton *> buttons) const
{
    int width = px(m_screenRes.CmdButtonWidth());
    for (const QAbstractButton *b : buttons) {
        const QFontMetrics fm(b->font());
        QString caption = b->text();
        // A lone & only marks a mnemonic and takes no room. In "&&" the second & is removed,
        // leaving the one & that is shown. Each line then needs its text width plus px(180) of
        // padding.
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        for (const QString &line : caption.split(u'\n'))
            width = std::max(width, fm.horizontalAdvance(line) + px(180));
    }
    return width;
}

void DialogBase::applyTextFontSize()
{
    const int size = std::max(m_screenRes.LabelFontSize(), m_screenRes.CmdButtonFontSize());
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w)
            || qobject_cast<QRadioButton *>(w) || qobject_cast<QGroupBox *>(w)
            || qobject_cast<QTabBar *>(w)) {
            QFont f = w->font();
            f.setPointSize(size);
            w->setFont(f);
        }
    }
}

QPushButton *DialogBase::commandButton(const char *name, qint32 lStringId, QWidget *parent)
{
    auto *b = new QPushButton(parent ? parent : this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    setCaptionId(b, lStringId);
    return b;
}
