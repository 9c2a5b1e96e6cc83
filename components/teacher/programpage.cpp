#include "programpage.h"

#include "elidinglabel.h"
#include "programhighlighter.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProgramPage::ProgramPage(QWidget *parent)
    : QWidget(parent)
    , lblPart(new QLabel(this))
    , lblFolder(new ElidingLabel(this, Qt::ElideMiddle))
    , txtProgram(new QPlainTextEdit(this))
    , lblProblems(new QLabel(this))
    , cmdSaveProgram(new QPushButton(QStringLiteral("Save"), this))
    , cmdRevert(new QPushButton(QStringLiteral("Revert"), this))
{
    setObjectName(QStringLiteral("ProgramPage"));
    lblPart->setObjectName(QStringLiteral("lblPart"));
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblFolder->setStyleSheet(QStringLiteral("QLabel { color: gray; }"));
    txtProgram->setObjectName(QStringLiteral("txtProgram"));
    lblProblems->setObjectName(QStringLiteral("lblProblems"));
    cmdSaveProgram->setObjectName(QStringLiteral("cmdSaveProgram"));
    cmdRevert->setObjectName(QStringLiteral("cmdRevert"));

    lblPart->setWordWrap(true);
    lblPart->setTextFormat(Qt::RichText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(qMax(mono.pointSizeF(), 10.0) * 1.1);
    txtProgram->setFont(mono);
    txtProgram->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtProgram->setAccessibleName(QStringLiteral("Part program"));
    new ProgramHighlighter(txtProgram->document());
    lblProblems->setWordWrap(true);
    lblProblems->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; }"));
    for (QPushButton *button : {cmdSaveProgram, cmdRevert})
        button->setAccessibleName(button->text());

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblProblems, 1);
    buttons->addWidget(cmdRevert);
    buttons->addWidget(cmdSaveProgram);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblPart);
    layout->addWidget(lblFolder);
    layout->addWidget(txtProgram, 1);
    layout->addLayout(buttons);

    connect(txtProgram, &QPlainTextEdit::textChanged, this, &ProgramPage::textChanged);
    connect(cmdSaveProgram, &QPushButton::clicked, this, &ProgramPage::save);
    connect(cmdRevert, &QPushButton::clicked, this, &ProgramPage::revert);
    closePart();
}

bool ProgramPage::open(const QString &sInfoFile)
{
    PartProgram part;
    QString why;
    QString source;
    if (part.load(sInfoFile, &why))
        source = part.readSource(&why);
    if (!why.isEmpty()) {
        closePart();
        emit message(QStringLiteral("The part cannot be opened: %1").arg(why), true);
        return false;
    }
    m_part = part;
    m_savedText = source;
    m_loading = true;
    txtProgram->setPlainText(source);
    m_loading = false;
    txtProgram->setReadOnly(false);
    lblProblems->clear();
    QString details = part.description().toHtmlEscaped();
    if (!part.drawing().isEmpty())
        details += QStringLiteral("<br>Drawing %1 rev %2")
                           .arg(part.drawing().toHtmlEscaped(), part.revision().toHtmlEscaped());
    lblPart->setText(QStringLiteral("<b>%1</b><br>%2").arg(part.name().toHtmlEscaped(), details));
    lblFolder->setText(part.folder());
    setDirty(false);
    updateButtons();
    return true;
}

void ProgramPage::closePart()
{
    m_part = PartProgram();
    m_savedText.clear();
    m_loading = true;
    txtProgram->clear();
    m_loading = false;
    txtProgram->setReadOnly(true);
    lblPart->setText(QStringLiteral("<b>No part is open.</b>"));
    lblFolder->setText(QString());
    lblProblems->clear();
    setDirty(false);
    updateButtons();
}

QString ProgramPage::text() const
{
    return txtProgram->toPlainText();
}

bool ProgramPage::save()
{
    if (!isOpen())
        return false;
    QStringList faults;
    QString ioError;
    const QString source = text();
    if (!m_part.save(source, &faults, &ioError)) {
        emit message(QStringLiteral("%1 was not saved: %2").arg(m_part.name(), ioError), true);
        return false;
    }
    m_savedText = source;
    setDirty(false);
    if (faults.isEmpty()) {
        lblProblems->clear();
        emit message(QStringLiteral("%1 was saved and compiled.").arg(m_part.name()), false);
    } else {
        lblProblems->setText(faults.join(u'\n'));
        emit message(
                QStringLiteral("%1 was saved, but it does not compile; its program was left as "
                               "it was.")
                        .arg(m_part.name()),
                true);
    }
    return true;
}

void ProgramPage::revert()
{
    if (isOpen())
        open(m_part.infoFile());
}

void ProgramPage::textChanged()
{
    if (!m_loading)
        setDirty(text() != m_savedText);
}

void ProgramPage::setDirty(bool bDirty)
{
    if (bDirty == m_dirty)
        return;
    m_dirty = bDirty;
    updateButtons();
    emit dirtyChanged(m_dirty);
}

void ProgramPage::updateButtons()
{
    cmdSaveProgram->setEnabled(m_dirty);
    cmdRevert->setEnabled(m_dirty);
}
