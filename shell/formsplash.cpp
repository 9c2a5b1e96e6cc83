#include "formsplash.h"

#include "modstringres.h"
#include "modutilities.h"
#include "modutilitiesui.h"
#include "regentry.h"
#include "screenres.h"
#include "splashfile.h"
#include "windowrole.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include <exception>

namespace {

// The window is 9600 x 5325 twips; the picture leaves a column on the right under the name
// for the version and the distributor, and a band along the bottom for the legal lines.
constexpr int FormWidth = 9600;
constexpr int FormHeight = 5325;
constexpr int ColumnLeft = 5100;
constexpr int ColumnWidth = 4200;
constexpr int VersionTop = 1620;
constexpr int VersionHeight = 540;
constexpr int DistributorTop = 2220;
constexpr int DistributorHeight = 255;
constexpr int BandTop = 3900;
constexpr int BandMargin = 300;

const QColor TextColor(0x1f, 0x2d, 0x3d);

void setLabelText(QLabel *label, const QString &sText)
{
    label->setText(sText);
    label->setAccessibleName(sText);
}

void setPointSizeF(QLabel *label, double size)
{
    QFont f = label->font();
    f.setPointSizeF(size);
    label->setFont(f);
}

} // namespace

FormSplash::FormSplash(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_picture(new QSvgRenderer(QStringLiteral(":/shell/pictures/splash.svg"), this))
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(QStringLiteral("Zelk Set Up"));
    WindowRole::set(this, QAccessible::Window); // nothing to answer: not a dialog
    setAccessibleName(windowTitle());
    setFocusPolicy(Qt::StrongFocus);

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, TextColor);
    setPalette(pal);

    auto makeLabel = [this](const QString &sName) {
        auto *label = new QLabel(this);
        label->setObjectName(sName);
        // A click on a label closes the splash like a click on the window.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    lblVersion = makeLabel(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < int(lblDistributor.size()); ++i) {
        lblDistributor[i] = makeLabel(QStringLiteral("lblDistributor(%1)").arg(i));
        lblDistributor[i]->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    lblCopyRight = makeLabel(QStringLiteral("lblCopyRight"));
    lblCopyRight->setWordWrap(true);
    lblCopyRight->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    tmrSplash = new QTimer(this);
    tmrSplash->setObjectName(QStringLiteral("tmrSplash"));
    tmrSplash->setSingleShot(true);
    tmrSplash->setInterval(SplashTime);
    connect(tmrSplash, &QTimer::timeout, this, &FormSplash::CloseSplash);

    Load();
}

FormSplash::~FormSplash() = default;

void FormSplash::Load()
{
    m_twipsPerPixel = ScreenRes::TwipsPerPixel();
    setFixedSize(FormWidth / m_twipsPerPixel, FormHeight / m_twipsPerPixel);
    modStringRes::SetFormFont(this);
    modUtilities::CenterForm(this);

    // The design sizes after the form font, which keeps only whole points.
    QFont versionFont = lblVersion->font();
    versionFont.setPointSize(18);
    lblVersion->setFont(versionFont);
    setLabelText(lblVersion, QStringLiteral("Version ") + ProgramVersion::current().splashText());

    ApplySplashFile();

    QFont legalFont = lblCopyRight->font();
    legalFont.setPointSize(10);
    legalFont.setBold(true);
    lblCopyRight->setFont(legalFont);
    QStringList legal = LegalLines::ReadLegalLines();
    if (legal.isEmpty())
        legal = LegalLines::defaultNotice();
    setLabelText(lblCopyRight, legal.join(u'\n'));

    LayoutControls();
}

void FormSplash::ApplySplashFile()
{
    for (QLabel *label : lblDistributor) {
        setLabelText(label, QString());
        setPointSizeF(label, 8.25);
    }

    QString sPath;
    try {
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Common"));
        sPath = SplashFile::pathInInstallation(reg.GetString(QStringLiteral("InstallDirectory")));
    } catch (const std::exception &e) {
        // The splash only decorates start-up; the store's fault is reported by what follows.
        qWarning("Splash: settings not readable: %s", e.what());
        return;
    }
    if (sPath.isEmpty() || !modUtilities::FileExists(sPath))
        return;

    SplashFile file;
    if (!file.load(sPath)) {
        qWarning("Splash: %s", qUtf8Printable(file.problems().value(0).sReason));
        return;
    }
    for (const SplashFile::Problem &p : file.problems())
        qWarning("%s line %d: %s", qUtf8Printable(sPath), p.iLine, qUtf8Printable(p.sReason));

    for (int i = 0; i < SplashFile::LabelCount; ++i) {
        const SplashFile::Label &format = file.label(i);
        QLabel *label = lblDistributor[i];
        setLabelText(label, format.sText);
        QFont f = label->font();
        f.setBold(format.bBold);
        f.setItalic(format.bItalic);
        f.setUnderline(format.bUnderline);
        if (format.fontSize)
            f.setPointSizeF(*format.fontSize);
        label->setFont(f);
        if (format.color) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, QColor::fromRgb(*format.color));
            label->setPalette(pal);
        }
        if (format.alignment)
            label->setAlignment(*format.alignment | Qt::AlignVCenter);
    }
}

void FormSplash::LayoutControls()
{
    const auto px = [this](int twips) {
        return twips / m_twipsPerPixel;
    };

    lblVersion->setGeometry(px(ColumnLeft), px(VersionTop), px(ColumnWidth), px(VersionHeight));

    // Fixed rows, one under the other; a row grows when the file made its font larger.
    int y = px(DistributorTop);
    for (QLabel *label : lblDistributor) {
        const int h = std::max(px(DistributorHeight), label->sizeHint().height());
        label->setGeometry(px(ColumnLeft), y, px(ColumnWidth), h);
        y += h;
    }

    // The legal lines stand on the bottom edge of the band and grow upwards if they must.
    const int width = px(FormWidth - 2 * BandMargin);
    const int bottom = px(FormHeight - BandMargin / 2);
    const int h = std::max(lblCopyRight->heightForWidth(width),
                           px(FormHeight - BandTop) - px(BandMargin));
    lblCopyRight->setGeometry(px(BandMargin), bottom - h, width, h);
}

void FormSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Counted from when the window is shown, so a slow start cannot close it unseen.
    if (!tmrSplash->isActive())
        tmrSplash->start();
    setFocus();
}

bool FormSplash::event(QEvent *event)
{
    // Every key, Tab and Esc included, closes the window before any default handling.
    if (event->type() == QEvent::KeyPress) {
        CloseSplash();
        return true;
    }
    return QDialog::event(event);
}

void FormSplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    CloseSplash();
}

void FormSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture->render(&painter, QRectF(rect()));
}

void FormSplash::CloseSplash()
{
    tmrSplash->stop();
    if (isVisible())
        accept();
}
