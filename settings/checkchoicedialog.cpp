#include "checkchoicedialog.h"

#include "checkpicture.h"
#include "modreport.h"
#include "shellerror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

CheckChoiceDialog::CheckChoiceDialog(QWidget *parent)
    : DialogBase(parent)
    , imlIcons({{Checked, QStringLiteral(":/settings/pictures/checked.svg")},
                {Unchecked, QStringLiteral(":/settings/pictures/unchecked.svg")}})
{
    // A fixed border without a control box: the answer is OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblQuestion->setWordWrap(true);
    cmdOK = commandButton("cmdOK", 40004);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &CheckChoiceDialog::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CheckChoiceDialog::addChoice(CheckPicture *&pic,
                                  QLabel *&lbl,
                                  const char *picName,
                                  const char *lblName,
                                  qint32 lCaptionId,
                                  std::function<void()> choose)
{
    pic = new CheckPicture(imlIcons, this);
    pic->setObjectName(QLatin1String(picName));
    lbl = new QLabel(this);
    lbl->setObjectName(QLatin1String(lblName));
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl->setCursor(Qt::PointingHandCursor);
    lbl->setBuddy(pic);
    lbl->installEventFilter(this);
    setCaptionId(lbl, lCaptionId);
    connect(pic, &CheckPicture::clicked, this, choose);
    m_choices.append({pic, lbl});
}

void CheckChoiceDialog::showChoice(bool bFirst)
{
    if (m_choices.size() != 2)
        return;
    CheckPicture *chosen = m_choices[bFirst ? 0 : 1].pic;
    CheckPicture *other = m_choices[bFirst ? 1 : 0].pic;
    chosen->setChecked(true); // the other one unchecks itself: the two are exclusive
    chosen->setImageIndex(Checked);
    other->setImageIndex(Unchecked);
}

void CheckChoiceDialog::loadChoice()
{
    load();
    // Assistive tools read each picture by its label.
    for (const Choice &c : std::as_const(m_choices))
        c.pic->setAccessibleName(c.lbl->text());
    try {
        readState();
    } catch (const ShellError &e) {
        m_readable = false;
        modReport::ReportError(e);
    }
}

int CheckChoiceDialog::exec()
{
    return m_readable ? DialogBase::exec() : int(QDialog::Rejected);
}

void CheckChoiceDialog::confirm()
{
    try {
        if (writeChoice())
            accept();
    } catch (const ShellError &e) {
        // Not closed as if it had worked: the operator may try again or cancel.
        modReport::ReportError(e);
    }
}

bool CheckChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        for (const Choice &c : std::as_const(m_choices)) {
            if (watched == c.lbl && mouse->button() == Qt::LeftButton
                && c.lbl->rect().contains(mouse->position().toPoint())) {
                c.pic->setFocus(Qt::MouseFocusReason);
                c.pic->click();
                return true;
            }
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void CheckChoiceDialog::layoutControls()
{
    const ScreenRes &res = screenRes();
    const double scale = res.SCALEFACTOR();
    const int buttonW = px(res.CmdButtonWidth());
    const int buttonH = px(res.CmdButtonHeight());
    const int margin = px(180 * scale);
    const int gap = px(120 * scale);
    // The pictures grow with the screen like the buttons, so a finger still hits them.
    const int picture = px(495 * scale);
    imlIcons.setImageSize(picture);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenW = screen ? screen->availableGeometry().width() : 640;
    // Room for the window frame as well.
    const int maxContentW = screenW - 2 * margin - 24;

    // Widths on one line: a wrapping label's size hint is already wrapped.
    const auto lineWidth = [](const QLabel *label) {
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin()
               + label->fontMetrics().averageCharWidth();
    };
    int labelW = 0;
    for (const Choice &c : std::as_const(m_choices))
        labelW = std::max(labelW, lineWidth(c.lbl));
    const int rowW = std::min(picture + gap + labelW, maxContentW);
    const int questionW = lineWidth(lblQuestion);
    int contentW = std::max({rowW, 2 * buttonW + px(120), std::min(questionW, screenW * 3 / 5)});
    contentW = std::min(contentW, maxContentW);

    const int questionH = lblQuestion->heightForWidth(contentW);
    lblQuestion->setGeometry(margin, margin, contentW, questionH);

    // The choices as a block centred under the question; each row (picture and label) is one
    // target at least a picture high.
    const int rowLeft = margin + (contentW - rowW) / 2;
    const int labelRoom = rowW - picture - gap;
    int top = lblQuestion->geometry().bottom() + 1 + margin;
    for (const Choice &c : std::as_const(m_choices)) {
        const int rowH = std::max(picture, c.lbl->heightForWidth(labelRoom + gap));
        c.pic->setGeometry(rowLeft, top + (rowH - picture) / 2, picture, picture);
        // The label starts at the picture's edge, its text indented: no dead gap in the row.
        c.lbl->setIndent(gap);
        c.lbl->setGeometry(rowLeft + picture, top, labelRoom + gap, rowH);
        top += rowH + gap;
    }

    // OK and Cancel centred with 120 twips between them, as wide and high as scaled.
    const int innerW = contentW + 2 * margin;
    const int twips = res.ScreenTwips();
    const qint16 okLeft
            = ScreenRes::RoundEven((double(innerW) * twips - 2.0 * res.CmdButtonWidth() - 120) / 2);
    const int buttonTop = top - gap + margin;
    cmdOK->move(px(okLeft), buttonTop);
    cmdCancel->move(px(okLeft + res.CmdButtonWidth() + 120), buttonTop);
    setFixedSize(innerW, buttonTop + buttonH + px(120 * scale));
}
