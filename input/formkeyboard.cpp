#include "formkeyboard.h"

#include "modstringres.h"
#include "modutilitiesui.h"
#include "touchkey.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr qint32 IdCaption = 40090;
constexpr qint32 IdShift = 40091;
constexpr qint32 IdEnter = 40092;
constexpr qint32 IdCancel = 40093;
constexpr qint32 IdDelete = 40094;
// Spoken names of the keys whose caption is a symbol.
constexpr qint32 IdSpaceName = 40129;
constexpr qint32 IdLeftName = 40130;
constexpr qint32 IdRightName = 40131;

// Layout in twips.
constexpr double kLeft = 180; // X1, the left of row 1, the prompt and the text box
constexpr double kPromptTop = 120;
constexpr double kPromptGap = 90;  // between the prompt and the text box
constexpr double kRowsGap = 360;   // between the text box and row 1
constexpr int kTextPaddingPx = 16; // the text box's height over its font's

double nearest(double x)
{
    return std::nearbyint(x); // halves to even
}

using Command = KeyboardEntry::Command;

} // namespace

FormKeyboard::FormKeyboard(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormKeyboard"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaptionId(this, IdCaption);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setTextFormat(Qt::PlainText);
    lblPrompt->setWordWrap(true);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));

    // In reading order; ComputeLayout places them in the same order.
    const QList<QStringList> &rows = KeyboardEntry::CharacterRows();
    for (int r = 0; r < 3; ++r) {
        for (const QString &tag : rows[r])
            addKey(tag);
    }
    addKey(KeyboardEntry::CommandWord(Command::Enter));
    addKey(KeyboardEntry::CommandWord(Command::Shift));
    for (const QString &tag : rows[3])
        addKey(tag);
    addKey(KeyboardEntry::CommandWord(Command::Shift));
    for (Command command :
         {Command::Cancel, Command::Space, Command::Delete, Command::Left, Command::Right})
        addKey(KeyboardEntry::CommandWord(command));

    load();
}

void FormKeyboard::addKey(const QString &sTag)
{
    const int k = int(cmdKey.size());
    auto *key = new TouchKey(this);
    key->setObjectName(QStringLiteral("cmdKey(%1)").arg(k));
    key->setProperty("Tag", sTag);
    cmdKey.append(key);

    if (const std::optional<Command> command = KeyboardEntry::CommandOf(sTag)) {
        key->setLook(TouchKey::Look::Command);
        switch (*command) {
        case Command::Shift:
            setCaptionId(key, IdShift);
            m_shiftKeys[m_shiftKeys[0] < 0 ? 0 : 1] = k;
            break;
        case Command::Enter:
            setCaptionId(key, IdEnter);
            key->setLook(TouchKey::Look::Accent);
            key->setDefault(true);
            break;
        case Command::Cancel:
            setCaptionId(key, IdCancel);
            break;
        case Command::Delete:
            setCaptionId(key, IdDelete);
            break;
        case Command::Space:
            key->setText(QStringLiteral(" "));
            key->setLook(TouchKey::Look::Character);
            key->setAccessibleName(modStringRes::GetResourceString(IdSpaceName));
            break;
        case Command::Left:
            key->setText(QStringLiteral("<-"));
            key->setAccessibleName(modStringRes::GetResourceString(IdLeftName));
            break;
        case Command::Right:
            key->setText(QStringLiteral("->"));
            key->setAccessibleName(modStringRes::GetResourceString(IdRightName));
            break;
        }
    } else {
        key->setText(KeyboardEntry::CaptionOf(sTag));
        // Read as it is worked: "1 !", "q".
        const QChar plain = KeyboardEntry::CharacterOf(sTag, false);
        key->setAccessibleName(sTag.size() == 2 ? QString(plain) + u' ' + sTag.at(1) : sTag);
    }
    connect(key, &QPushButton::clicked, this, [this, k] { keyPressed(k); });
}

FormKeyboard::Layout FormKeyboard::ComputeLayout(qint16 W, qint16 H, qint16 tp, double textBottom)
{
    Layout l;
    l.keyWidth = nearest(nearest(W * 7.0 / 10.0 / tp) * tp);
    l.keyHeight = nearest(nearest(H * 9.0 / 10.0 / tp) * tp);
    l.rowPitch = nearest(nearest(double(H) / tp) * tp);
    l.top = textBottom + kRowsGap;

    double *x = l.rowStart;
    x[0] = kLeft;
    x[1] = nearest(x[0] + W / 4.0);
    x[2] = nearest(x[1] + W / 8.0);
    x[3] = nearest(x[2] + W / 4.0);
    x[4] = x[3];

    const double kw = l.keyWidth;
    const double kh = l.keyHeight;
    const double right = x[0] + 13 * kw; // the text box's right edge
    const auto rowTop = [&](int r) {
        return l.top + (r - 1) * double(H);
    };
    const auto add = [&](const QString &tag, double left, int row, double width) {
        l.tags.append(tag);
        l.keys.append(QRectF(left, rowTop(row), width, kh));
    };
    const auto addRow = [&](int row) {
        const QStringList &tags = KeyboardEntry::CharacterRows()[row - 1];
        for (int c = 1; c <= tags.size(); ++c)
            add(tags[c - 1], x[row - 1] + (c - 1) * kw, row, kw);
    };
    const auto word = [](Command command) {
        return KeyboardEntry::CommandWord(command);
    };

    addRow(1);
    addRow(2);
    addRow(3);
    add(word(Command::Enter), x[2] + 11 * kw, 3, right - x[2] - 11 * kw);
    add(word(Command::Shift), x[0], 4, x[3] - x[0]);
    addRow(4);
    const double rest = right - x[3] - 10 * kw; // R
    add(word(Command::Shift), x[3] + 10 * kw, 4, rest);
    add(word(Command::Cancel), x[4], 5, 2 * kw);
    add(word(Command::Space), x[4] + 2 * kw, 5, 6 * kw);
    add(word(Command::Delete), x[4] + 8 * kw, 5, 2 * kw);
    add(word(Command::Left), x[4] + 10 * kw, 5, nearest(rest / 2));
    add(word(Command::Right),
        nearest(x[4] + 10 * kw + rest / 2 - 1),
        5,
        nearest(rest - rest / 2 + 1));

    l.inner = QSizeF(2 * kLeft + 13 * kw, l.top + 5 * l.rowPitch);
    return l;
}

void FormKeyboard::layoutControls()
{
    ScreenRes &res = screenRes();
    const qint16 tp = res.ScreenTwips();
    const double textWidth
            = ComputeLayout(res.CmdButtonWidth(), res.CmdButtonHeight(), tp, 0).keyWidth * 13;

    // The prompt wraps and takes the lines it needs; the rows below move down with it.
    const int widthPx = px(textWidth);
    const int promptPx
            = std::max(lblPrompt->fontMetrics().height(),
                       lblPrompt->text().isEmpty() ? 0 : lblPrompt->heightForWidth(widthPx));
    lblPrompt->setFixedSize(widthPx, promptPx);
    lblPrompt->move(px(kLeft), px(kPromptTop));

    const double textTop = kPromptTop + promptPx * tp + kPromptGap;
    const int textPx = txtValue->fontMetrics().height() + kTextPaddingPx;
    txtValue->setFixedSize(widthPx, textPx);
    txtValue->move(px(kLeft), px(textTop));

    const Layout l
            = ComputeLayout(res.CmdButtonWidth(), res.CmdButtonHeight(), tp, textTop + textPx * tp);
    for (int k = 0; k < cmdKey.size(); ++k) {
        const QRectF &r = l.keys[k];
        // From the edges: keys stand edge to edge and must neither overlap nor leave a seam.
        const int left = px(r.left());
        const int top = px(r.top());
        cmdKey[k]->setFixedSize(px(r.right()) - left, px(r.bottom()) - top);
        cmdKey[k]->move(left, top);
    }
    setFixedSize(px(l.inner.width()), px(l.inner.height()));
}

QString
FormKeyboard::InputString(const QString &s, const QString &s1, qint16 nInitialStartingPosition)
{
    m_entry = KeyboardEntry(s1, nInitialStartingPosition);
    lblPrompt->setText(s);
    lblPrompt->setAccessibleName(s);
    txtValue->setText(s1);
    txtValue->setAccessibleName(s);
    layoutControls();
    modUtilities::CenterForm(this);
    showShift();

    // Closed by Esc or the window manager, the call is cancelled as by CANCEL.
    if (exec() != QDialog::Accepted && !m_entry.finished())
        m_entry.press(Command::Cancel);
    return m_entry.result();
}

void FormKeyboard::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    modUtilities::CenterForm(this); // again, now with the window's frame
    txtValue->setFocus(Qt::OtherFocusReason);
}

// A dialog that comes up gives its focus widget a tab-focus event, on which a text box selects
// all of its text; the caret start is set after it.
void FormKeyboard::setVisible(bool visible)
{
    DialogBase::setVisible(visible);
    if (visible)
        txtValue->setCursorPosition(m_entry.caret());
}

void FormKeyboard::keyPressed(int iKey)
{
    // The text box may have been typed into or its caret moved since the last key.
    const int caret
            = txtValue->hasSelectedText() ? txtValue->selectionStart() : txtValue->cursorPosition();
    m_entry.setText(txtValue->text(), caret);
    m_entry.press(cmdKey[iKey]->property("Tag").toString());

    if (m_entry.finished()) {
        if (m_entry.cancelled())
            reject();
        else
            accept();
        return;
    }
    if (txtValue->text() != m_entry.text())
        txtValue->setText(m_entry.text());
    txtValue->setCursorPosition(m_entry.caret());
    showShift();
    txtValue->setFocus(Qt::OtherFocusReason);
}

void FormKeyboard::showShift()
{
    for (int k : m_shiftKeys) {
        if (k >= 0)
            cmdKey[k]->setLatched(m_entry.shift());
    }
}
