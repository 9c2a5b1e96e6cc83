#include "formkeypad.h"

#include "modstringres.h"
#include "modutilitiesui.h"
#include "touchkey.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr qint32 IdCaption = 40077;
constexpr qint32 IdEnter = 40078;
constexpr qint32 IdClear = 40079;
constexpr qint32 IdDelete = 40080;
constexpr qint32 IdCancel = 40005;

// Spoken names of the keys whose caption is a symbol.
constexpr qint32 IdSignName = 40132;
constexpr qint32 IdDecimalName = 40133;

// Layout in twips.
constexpr double kMargin = 120;     // around and between the keys
constexpr double kKeysTop = 1380;   // top of the first key row
constexpr double kEnterExtra = 135; // the Enter key is 2h + this high
constexpr double kPromptTop = 60;
constexpr double kPromptHeight = 480;
constexpr double kDisplayTop = 600;
constexpr double kDisplayHeight = 660;
constexpr double kNumberLeft = 60;

constexpr int kRefusedMs = 250;

const QString kDisplayStyle = QStringLiteral(
        "QFrame#picNumber { background: white; border: 1px solid #8c99a6; border-radius: 3px; }");
const QString kRefusedStyle = QStringLiteral(
        "QFrame#picNumber { background: #fff6f5; border: 2px solid #c0392b; border-radius: 3px; }");

const char *const kDigitNames[10] = {"cmdZero",
                                     "cmdOne",
                                     "cmdTwo",
                                     "cmdThree",
                                     "cmdFour",
                                     "cmdFive",
                                     "cmdSix",
                                     "cmdSeven",
                                     "cmdEight",
                                     "cmdNine"};

// The keys by row and column, as the keypad shows them.
const char *const kGrid[4][4] = {{"cmdSeven", "cmdEight", "cmdNine", "cmdClear"},
                                 {"cmdFour", "cmdFive", "cmdSix", "cmdDel"},
                                 {"cmdOne", "cmdTwo", "cmdThree", "cmdEnter"},
                                 {"cmdZero", "cmdPeriod", "cmdSign", nullptr}};

} // namespace

FormKeypad::FormKeypad(QWidget *parent, const QLocale &locale)
    : DialogBase(parent)
    , m_entry(locale)
{
    setObjectName(QStringLiteral("FormKeypad"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaptionId(this, IdCaption);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    picNumber = new QFrame(this);
    picNumber->setObjectName(QStringLiteral("picNumber"));
    picNumber->setStyleSheet(kDisplayStyle);

    lblNumber = new QLabel(picNumber);
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    lblNumber->setTextFormat(Qt::PlainText);
    lblNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont numberFont = lblNumber->font();
    numberFont.setBold(true);
    lblNumber->setFont(numberFont);

    for (int d = 0; d <= 9; ++d) {
        m_digitKeys[d] = makeKey(QString::fromLatin1(kDigitNames[d]), QString::number(d));
        connect(m_digitKeys[d], &QPushButton::clicked, this, [this, d] {
            m_entry.pressDigit(d);
            refresh();
        });
    }
    cmdZero = m_digitKeys[0];
    cmdOne = m_digitKeys[1];
    cmdTwo = m_digitKeys[2];
    cmdThree = m_digitKeys[3];
    cmdFour = m_digitKeys[4];
    cmdFive = m_digitKeys[5];
    cmdSix = m_digitKeys[6];
    cmdSeven = m_digitKeys[7];
    cmdEight = m_digitKeys[8];
    cmdNine = m_digitKeys[9];

    cmdPeriod = makeKey(QStringLiteral("cmdPeriod"), m_entry.decimalSeparator());
    cmdPeriod->setAccessibleName(modStringRes::GetResourceString(IdDecimalName));
    connect(cmdPeriod, &QPushButton::clicked, this, &FormKeypad::decimalPressed);

    cmdSign = makeKey(QStringLiteral("cmdSign"), QStringLiteral("+/-"));
    cmdSign->setAccessibleName(modStringRes::GetResourceString(IdSignName));
    connect(cmdSign, &QPushButton::clicked, this, [this] {
        m_entry.pressSign();
        refresh();
    });

    cmdDel = makeKey(QStringLiteral("cmdDel"), QString());
    cmdDel->setLook(TouchKey::Look::Command);
    setCaptionId(cmdDel, IdDelete);
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        m_entry.pressDel();
        refresh();
    });

    cmdClear = makeKey(QStringLiteral("cmdClear"), QString());
    cmdClear->setLook(TouchKey::Look::Command);
    setCaptionId(cmdClear, IdClear);
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        m_entry.pressClear();
        refresh();
    });

    cmdEnter = makeKey(QStringLiteral("cmdEnter"), QString());
    cmdEnter->setLook(TouchKey::Look::Accent);
    setCaptionId(cmdEnter, IdEnter);
    connect(cmdEnter, &QPushButton::clicked, this, [this] {
        m_entry.pressEnter();
        accept();
    });

    cmdCancel = makeKey(QStringLiteral("cmdCancel"), QString());
    cmdCancel->setLook(TouchKey::Look::Command);
    setCaptionId(cmdCancel, IdCancel);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
    refresh();
}

TouchKey *FormKeypad::makeKey(const QString &sName, const QString &sCaption)
{
    auto *key = new TouchKey(this);
    key->setObjectName(sName);
    if (!sCaption.isEmpty()) {
        key->setText(sCaption);
        key->setAccessibleName(sCaption);
    }
    return key;
}

FormKeypad::Layout FormKeypad::ComputeLayout(qint16 w, qint16 h)
{
    Layout layout;
    const double displayWidth = 4.0 * w + 360;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!kGrid[r][c])
                continue;
            const QString name = QString::fromLatin1(kGrid[r][c]);
            const double height = name == QLatin1String("cmdEnter") ? 2.0 * h + kEnterExtra : h;
            layout.controls.insert(
                    name,
                    QRectF(kMargin + c * (w + kMargin), kKeysTop + r * (h + kMargin), w, height));
        }
    }
    const double cancelTop = kKeysTop + 4 * (h + kMargin) + kMargin;
    layout.inner = QSizeF(displayWidth + 2 * kMargin, cancelTop + h + kMargin);
    // Centred in the form's inner width: the window frame lies outside it here.
    layout.controls.insert(QStringLiteral("cmdCancel"),
                           QRectF((layout.inner.width() - 3.0 * w) / 2, cancelTop, 3.0 * w, h));
    layout.controls.insert(QStringLiteral("lblPrompt"),
                           QRectF(kMargin, kPromptTop, displayWidth, kPromptHeight));
    layout.controls.insert(QStringLiteral("picNumber"),
                           QRectF(kMargin, kDisplayTop, displayWidth, kDisplayHeight));
    layout.controls.insert(QStringLiteral("lblNumber"),
                           QRectF(kNumberLeft, 0, 4.0 * w + 160, kDisplayHeight));
    return layout;
}

void FormKeypad::layoutControls()
{
    const Layout layout
            = ComputeLayout(screenRes().CmdButtonWidth(), screenRes().CmdButtonHeight());
    for (auto it = layout.controls.cbegin(); it != layout.controls.cend(); ++it) {
        QWidget *widget = findChild<QWidget *>(it.key());
        const QRectF &r = it.value();
        // From the edges, so that keys a whole number of twips apart stay evenly spaced.
        const int left = px(r.left());
        const int top = px(r.top());
        widget->setFixedSize(px(r.right()) - left, px(r.bottom()) - top);
        widget->move(left, top);
    }
    setFixedSize(px(layout.inner.width()), px(layout.inner.height()));
    showPrompt();
}

double FormKeypad::GetDouble(const QString &s, const QVariant &vInit)
{
    run(KeypadEntry::Kind::Double, s, vInit);
    return m_entry.doubleResult();
}

double FormKeypad::GetUnsignedDouble(const QString &s, const QVariant &vInit)
{
    run(KeypadEntry::Kind::UnsignedDouble, s, vInit);
    return m_entry.doubleResult();
}

qint32 FormKeypad::GetLong(const QString &s, const QVariant &vInit)
{
    run(KeypadEntry::Kind::Long, s, vInit);
    return m_entry.longResult();
}

qint32 FormKeypad::GetUnsignedLong(const QString &s, const QVariant &vInit)
{
    run(KeypadEntry::Kind::UnsignedLong, s, vInit);
    return m_entry.longResult();
}

void FormKeypad::SetSecure(bool bSecure)
{
    m_entry.setSecure(bSecure);
    refresh();
}

void FormKeypad::run(KeypadEntry::Kind kind, const QString &s, const QVariant &vInit)
{
    m_prompt = s;
    m_entry.start(kind, vInit);
    cmdPeriod->setEnabled(!m_entry.wholeNumbersOnly());
    cmdSign->setEnabled(!m_entry.noSign());
    showPrompt();
    refresh();
    // Closed any other way than by Enter (the window manager, Esc), it keeps the caller's value.
    if (exec() != QDialog::Accepted)
        m_entry.pressCancel();
}

// One line above the display; a prompt too long for it ends in an ellipsis and is read in full
// from the tool tip and by screen readers.
void FormKeypad::showPrompt()
{
    const QString shown
            = lblPrompt->fontMetrics().elidedText(m_prompt, Qt::ElideRight, lblPrompt->width());
    lblPrompt->setText(shown);
    lblPrompt->setToolTip(shown == m_prompt ? QString() : m_prompt);
    lblPrompt->setAccessibleName(m_prompt);
}

// Centred again now that the window has its frame: the outer size is what is centred.
void FormKeypad::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    modUtilities::CenterForm(this);
}

void FormKeypad::refresh()
{
    lblNumber->setText(m_entry.display());
    cmdEnter->setEnabled(m_entry.enterEnabled());
}

void FormKeypad::decimalPressed()
{
    if (!m_entry.pressDecimal()) {
        QApplication::beep();
        flashDisplay();
    }
    refresh();
}

// A beep is often silent on these machines, so the display shows the refusal as well.
void FormKeypad::flashDisplay()
{
    picNumber->setStyleSheet(kRefusedStyle);
    QTimer::singleShot(
            kRefusedMs, picNumber, [frame = picNumber] { frame->setStyleSheet(kDisplayStyle); });
}

void FormKeypad::typeKey(TouchKey *key)
{
    if (!key->isEnabled())
        return;
    key->flash();
    key->click();
}

void FormKeypad::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    TouchKey *target = nullptr;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        target = m_digitKeys[key - Qt::Key_0];
    else if (key == Qt::Key_Backspace)
        target = cmdDel;
    else if (key == Qt::Key_Delete)
        target = cmdClear;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        target = cmdEnter;
    else if (key == Qt::Key_Escape)
        target = cmdCancel;
    else if (key == Qt::Key_Minus)
        target = cmdSign;
    // The separator typed, or the numeric pad's decimal key whatever it types in this layout.
    else if ((!text.isEmpty() && text == m_entry.decimalSeparator())
             || ((key == Qt::Key_Period || key == Qt::Key_Comma)
                 && event->modifiers().testFlag(Qt::KeypadModifier)))
        target = cmdPeriod;

    if (target) {
        typeKey(target);
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
        moveFocus(-1, 0);
        break;
    case Qt::Key_Down:
        moveFocus(1, 0);
        break;
    case Qt::Key_Left:
        moveFocus(0, -1);
        break;
    case Qt::Key_Right:
        moveFocus(0, 1);
        break;
    default:
        DialogBase::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The arrow keys walk the keys as they stand, Cancel spanning the bottom row; Space presses
// the key with the focus. The first arrow lands on the 5.
void FormKeypad::moveFocus(int iRows, int iColumns)
{
    const auto keyAt = [this](int r, int c) -> TouchKey * {
        if (r == 4)
            return cmdCancel;
        const char *name = kGrid[r][c] ? kGrid[r][c] : kGrid[r - 1][c]; // Enter spans two rows
        return findChild<TouchKey *>(QString::fromLatin1(name));
    };

    QWidget *focused = focusWidget();
    int row = -1;
    int column = -1;
    if (focused == cmdCancel) {
        row = 4;
        column = m_focusColumn;
    }
    for (int r = 0; r < 4 && row < 0; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (keyAt(r, c) == focused) {
                row = r;
                column = c;
                break;
            }
        }
    }
    if (row < 0) {
        cmdFive->setFocus(Qt::TabFocusReason);
        return;
    }

    TouchKey *current = keyAt(row, column);
    for (int r = row + iRows, c = column + iColumns; r >= 0 && r <= 4 && c >= 0 && c <= 3;
         r += iRows, c += iColumns) {
        TouchKey *candidate = keyAt(r, c);
        if (candidate != current && candidate->isEnabled()) {
            if (r != 4)
                m_focusColumn = c;
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
