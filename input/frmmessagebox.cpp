#include "frmmessagebox.h"

#include "modstringres.h"
#include "shellerror.h"
#include "windowframes.h"
#include "windowrole.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Layout constants in twips.
constexpr int kGap = 150;       // margin around the text and between the buttons
constexpr int kLabelTop = 120;  // top of the text
constexpr int kIconLeft = 180;  // left of the picture box
constexpr int kIconSize = 510;  // the picture box is square
constexpr int kImageSize = 480; // the icon images, 32 pixels at 96 dots per inch
constexpr int kMinRowWidth = 3700;
constexpr int kDesignButtonWidth = 1275;
constexpr int kDesignButtonHeight = 345;
constexpr int kDesignFontSize = 8;
// The layout counts the title bar and border into the form's height. The window manager draws
// them outside the client area and their size is unknown until the window is mapped, so the
// box allows for a classic dialog frame: a 19-pixel caption and two 3-pixel borders.
constexpr int kFrameHeight = 375;

struct ButtonKind
{
    qint32 captionId;
    qint16 code;
};

constexpr ButtonKind kOk{40004, modMessageBox::Ok};
constexpr ButtonKind kCancel{40005, modMessageBox::Cancel};
constexpr ButtonKind kAbort{40085, modMessageBox::Abort};
constexpr ButtonKind kRetry{40086, modMessageBox::Retry};
constexpr ButtonKind kIgnore{40087, modMessageBox::Ignore};
constexpr ButtonKind kYes{40006, modMessageBox::Yes};
constexpr ButtonKind kNo{40007, modMessageBox::No};
constexpr qint16 kCancelCode = modMessageBox::Cancel;

QList<ButtonKind> buttonSet(qint16 iOptions)
{
    switch (iOptions & modMessageBox::ButtonsMask) {
    case modMessageBox::OkCancel:
        return {kOk, kCancel};
    case modMessageBox::AbortRetryIgnore:
        return {kAbort, kRetry, kIgnore};
    case modMessageBox::YesNoCancel:
        return {kYes, kNo, kCancel};
    case modMessageBox::YesNo:
        return {kYes, kNo};
    case modMessageBox::RetryCancel:
        return {kRetry, kCancel};
    default:
        // Also the sets the shell never asks for: without a button the box could not be closed.
        return {kOk};
    }
}

QString iconKey(qint16 iOptions)
{
    switch (iOptions & modMessageBox::IconMask) {
    case modMessageBox::Critical:
        return QStringLiteral("Critical");
    case modMessageBox::Question:
        return QStringLiteral("Question");
    case modMessageBox::Exclamation:
        return QStringLiteral("Exclamation");
    case modMessageBox::Information:
        return QStringLiteral("Information");
    default:
        return QString();
    }
}

// The icon image on a transparent ground, at the screen's pixel density.
QPixmap iconImage(const QString &sKey, int iSize, qreal dpr)
{
    QSvgRenderer renderer(QStringLiteral(":/input/icons/%1.svg").arg(sKey.toLower()));
    if (!renderer.isValid())
        return QPixmap();
    QImage image(QSize(iSize, iSize) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, iSize, iSize));
    painter.end();
    return QPixmap::fromImage(image);
}

int roundTwips(double value)
{
    return int(std::nearbyint(value)); // halves to even, as the scaling rounds
}

QString layoutString(const QString &sText)
{
    QString text = sText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays the text out at a width in pixels and returns its height in pixels. Lines break between
// words, and inside a word only where the word alone is wider than the line (a long path), so
// no text is ever cut off at the right.
int layoutText(QTextLayout &layout, int iWidth)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(iWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

int wrappedHeight(const QString &sText, const QFont &font, QPaintDevice *device, int iWidth)
{
    QTextLayout layout(layoutString(sText), font, device);
    return layoutText(layout, iWidth);
}

// The width of the text without wrapping: its widest line.
int singleLineWidth(const QString &sText, const QFont &font, QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    qreal widest = 0;
    for (const QString &line : layoutString(sText).split(QChar::LineSeparator))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return int(std::ceil(widest));
}

// The message label draws its text with the layout that measured it, so the box always fits
// what is drawn.
class MessageLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        QTextLayout layout(layoutString(text()), font(), this);
        layoutText(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }
};

} // namespace

frmMessageBox::frmMessageBox(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMessageBox"));
    WindowRole::set(this, QAccessible::AlertMessage);
    QFont designFont = font();
    designFont.setPointSize(kDesignFontSize);
    setFont(designFont);

    lblMsg = new MessageLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    modStringRes::SetFormFont(this);
}

modMessageBox::Answerer &frmMessageBox::answerer()
{
    static modMessageBox::Answerer answer;
    return answer;
}

qint16
frmMessageBox::Initialize(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch)
{
    build(sText, iOptions, sTitle, bTouch);
    if (const modMessageBox::Answerer answer = answerer()) {
        m_returnCode = answer(this);
        return m_returnCode;
    }
    exec();
    return m_returnCode;
}

void frmMessageBox::Display(const QString &s1, const QString &s2)
{
    Initialize(s1, 0, s2, false);
}

bool frmMessageBox::YesNo(const QString &s1, const QString &s2)
{
    return Initialize(s1, 4, s2, false) == kYes.code;
}

void frmMessageBox::build(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch)
{
    initializeScaling();
    m_touch = bTouch;
    m_buttonCount = 0;
    m_iconShown = false;
    setWindowTitle(sTitle);
    createButtons(iOptions);
    chooseDefaultButton(iOptions);
    drawIcon(iOptions);
    lblMsg->setText(sText);
    lblMsg->setAccessibleName(sText);
    sizeToText(sText);
    placeButtons();
    fitToScreen(sText);
    centre();
}

void frmMessageBox::initializeScaling()
{
    try {
        m_screenRes.Initialize(ScreenRes::ScreenWidthTwips(), ScreenRes::TwipsPerPixel());
        m_screenRes.SetTouchScreen(true);
    } catch (const ShellError &error) {
        // The scaling asks the context server and the store on wide screens, and this box is
        // how their failures reach the operator: it must not fail with them. The desktop sizes
        // need no answer.
        qWarning("frmMessageBox: touch sizes unavailable, desktop sizes used: %s", error.what());
        m_screenRes.SetTouchScreen(false);
    }
}

void frmMessageBox::createButtons(qint16 iOptions)
{
    const QFont templateFont = font();
    for (const ButtonKind &kind : buttonSet(iOptions)) {
        ++m_buttonCount;
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdButton%1").arg(m_buttonCount));
        const QString caption = modStringRes::GetResourceString(kind.captionId);
        button->setText(caption);
        button->setAccessibleName(QString(caption).remove(u'&'));
        const qint16 code = kind.code;
        connect(button, &QPushButton::clicked, this, [this, code] {
            m_returnCode = code;
            accept();
        });
        if (code == kCancelCode)
            m_cancelButton = button;
        cmdButton[m_buttonCount] = button;
    }

    m_buttonWidth = kDesignButtonWidth;
    m_buttonHeight = kDesignButtonHeight;
    QFont buttonFont = templateFont;
    if (m_touch) {
        m_buttonWidth = m_screenRes.CmdButtonWidth();
        m_buttonHeight = m_screenRes.CmdButtonHeight();
        buttonFont.setPointSize(m_screenRes.CmdButtonFontSize());
    }
    for (int k = 1; k <= m_buttonCount; ++k) {
        cmdButton[k]->setFont(buttonFont);
        cmdButton[k]->resize(px(m_buttonWidth), px(m_buttonHeight));
    }
}

void frmMessageBox::chooseDefaultButton(qint16 iOptions)
{
    switch (iOptions & 0x0300) {
    case 0x100:
        m_defaultButton = m_buttonCount >= 2 ? 2 : 1;
        break;
    case 0x200:
        m_defaultButton = m_buttonCount >= 3 ? 3 : 1;
        break;
    default:
        m_defaultButton = 1;
        break;
    }
    cmdButton[m_defaultButton]->setDefault(true);
}

void frmMessageBox::drawIcon(qint16 iOptions)
{
    const QString key = iconKey(iOptions);
    const QPixmap image
            = key.isEmpty() ? QPixmap() : iconImage(key, px(kImageSize), devicePixelRatioF());
    m_iconShown = !image.isNull();
    if (m_iconShown) {
        picIcon->setPixmap(image);
        picIcon->setAccessibleName(key);
    }
    picIcon->setVisible(m_iconShown);
}

void frmMessageBox::sizeToText(const QString &sText)
{
    const int tpp = m_screenRes.ScreenTwips();
    const int maxFormWidth = ScreenRes::ScreenWidthTwips() - 3000;
    const int rowWidth = std::max(m_buttonCount * (m_buttonWidth + kGap) + kGap, kMinRowWidth);

    QFont labelFont = lblMsg->font();
    if (m_touch) {
        labelFont.setPointSize(m_screenRes.LabelFontSize());
        lblMsg->setFont(labelFont);
    }
    QFont formFont = font();
    formFont.setPointSize(labelFont.pointSize());
    setFont(formFont);

    int textWidth = (singleLineWidth(sText, font(), lblMsg) + 4) * tpp;
    m_labelLeft = m_iconShown ? kIconLeft + kIconSize + kGap : kGap;
    if (textWidth + m_labelLeft + kGap < rowWidth)
        textWidth = rowWidth - 2 * kGap;
    m_labelWidth = textWidth;
    if (m_labelLeft + textWidth + kGap > maxFormWidth)
        m_labelWidth = maxFormWidth - m_labelLeft - kGap;

    // Wrapped at the whole pixels the label is wide, so the measured height is the drawn one.
    const int labelWidthPx = m_labelWidth / tpp;
    const int textHeight = wrappedHeight(sText, font(), lblMsg, labelWidthPx) * tpp;
    m_blockHeight = textHeight + kFrameHeight + kLabelTop;
    const int rowHeight = m_buttonHeight + 2 * kGap;

    m_formWidth = m_labelLeft + m_labelWidth + kGap;
    m_formHeight = m_blockHeight + rowHeight;
    if (m_formHeight < 1080)
        m_formHeight = m_blockHeight + 1080;

    lblMsg->setGeometry(px(m_labelLeft), px(kLabelTop), labelWidthPx, px(m_blockHeight));
    placeIcon(m_blockHeight);
}

void frmMessageBox::placeIcon(int iBlockHeight)
{
    if (!m_iconShown)
        return;
    const int top = std::max(roundTwips((iBlockHeight - kIconSize) / 2.0) - kLabelTop, kLabelTop);
    picIcon->setGeometry(px(kIconLeft), px(top), px(kIconSize), px(kIconSize));
}

void frmMessageBox::placeButtons()
{
    const int pitch = m_buttonWidth + kGap;
    const int lastLeft = m_formWidth - m_buttonWidth - kGap;
    m_buttonTop = m_formHeight - m_buttonHeight - 450;
    m_formHeight = m_buttonTop + m_buttonHeight + 600;
    for (int k = 1; k <= m_buttonCount; ++k)
        cmdButton[k]->move(px(lastLeft - (m_buttonCount - k) * pitch), px(m_buttonTop));
}

// A text too long for the screen would push the buttons off it, and with them the only way to
// close the box. The box then ends at the screen's bottom and the text scrolls above the buttons.
void frmMessageBox::fitToScreen(const QString &sText)
{
    const int screenHeight = ScreenRes::ScreenHeightTwips();
    if (m_formHeight <= screenHeight)
        return;
    const int tpp = m_screenRes.ScreenTwips();
    const int cut = m_formHeight - screenHeight;
    m_formHeight = screenHeight;
    m_buttonTop -= cut;
    for (int k = 1; k <= m_buttonCount; ++k)
        cmdButton[k]->move(cmdButton[k]->x(), px(m_buttonTop));

    // The text keeps its usual distance from the button row.
    const int areaHeight = m_buttonTop - (kFrameHeight - kGap) - kLabelTop;
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("textArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setGeometry(px(m_labelLeft), px(kLabelTop), m_labelWidth / tpp, px(areaHeight));
    const int textWidth = area->width() - area->verticalScrollBar()->sizeHint().width() - 4;
    lblMsg->resize(textWidth, wrappedHeight(sText, font(), lblMsg, textWidth));
    area->setWidget(lblMsg);
    lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    placeIcon(areaHeight + kFrameHeight + kLabelTop);
}

void frmMessageBox::centre()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    setFixedSize(px(m_formWidth), px(m_formHeight - kFrameHeight));
    // The form's height counts the title bar, as its position counts the frame.
    WindowFrames::moveFrameTo(
            this,
            QPoint(origin.x() + px((ScreenRes::ScreenWidthTwips() - m_formWidth) / 2.0),
                   origin.y() + px((ScreenRes::ScreenHeightTwips() - m_formHeight) / 2.0)));
}

void frmMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QPushButton *button = cmdButton[m_defaultButton];
    button->setDefault(true);
    button->setFocus(Qt::ActiveWindowFocusReason);
    activateWindow();
}

void frmMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button's key; a box without one ignores it.
    if (event->matches(QKeySequence::Cancel)) {
        if (m_cancelButton)
            m_cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
