/*
 * Shows pages of a compiled help file (ChmFile) in a touch-sized top-level window. HelpBrowser
 * serves the page and every image or style sheet from the open file through urls of its own "chm"
 * scheme, whose host carries a counter that changes with each file, so urls built for an earlier
 * file differ from current ones. HelpViewer is one shared window that owns the file, the browser,
 * a toolbar and a pane that switches between the contents tree and a search page. openFile loads a
 * file and builds the tree; showContext, showTopic and showHome open pages; onSourceChanged then
 * marks pending search words and selects the topic in the tree. present shows the window, choosing
 * its modality and placing it on the caller's screen.
 */
#include "helpviewer.h"

#include "modstringres.h"
#include "modutilities.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"
#include "touchrows.h"
#include "windowframes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QScroller>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

// A QPointer, so it becomes null when the window is deleted and instance() then builds a new one.
QPointer<HelpViewer> HelpViewer::s_instance;

namespace {

// Scheme of every url built for a page inside the help file; pathForUrl tries it first.
const QString ChmScheme = QStringLiteral("chm");
// Built-in page for a context id with no topic; the id travels in the query and loadResource
// writes the page.
const QString NoContextPage = QStringLiteral("about:no-context");

QString text(qint32 lId)
{
    return modStringRes::GetResourceString(lId);
}

// Only the title is escaped here and it is used twice; callers escape their own body text, which
// lets them pass markup such as a link.
QString pageHtml(const QString &title, const QString &body)
{
    return QStringLiteral("<html><head><title>%1</title></head><body style=\"margin: 12px\">"
                          "<h2 style=\"color: #1f3b5c\">%1</h2><p>%2</p></body></html>")
            .arg(title.toHtmlEscaped(), body);
}

// makeButton receives these as an int and casts it back.
enum class Glyph { Contents, Search, Back, Forward, Home, Close, Find };

// The toolbar pictures, drawn as strokes so they stay sharp at any touch size.
QIcon glyphIcon(Glyph glyph, int size)
{
    // The pixmap holds device pixels while size is in device-independent pixels, so the strokes
    // are drawn at full resolution.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All glyphs are drawn on a 24 by 24 grid; for a 32 pixel button this scales by 1.333.
    p.scale(size / 24.0, size / 24.0);
    const QColor ink(0x23, 0x4a, 0x78);
    QPen pen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (glyph) {
    case Glyph::Contents: // an open book
        path.moveTo(12, 6);
        path.cubicTo(9, 4, 5, 4, 3, 5);
        path.lineTo(3, 19);
        path.cubicTo(5, 18, 9, 18, 12, 20);
        path.cubicTo(15, 18, 19, 18, 21, 19);
        path.lineTo(21, 5);
        path.cubicTo(19, 4, 15, 4, 12, 6);
        path.lineTo(12, 20);
        p.drawPath(path);
        break;
    case Glyph::Search:
    case Glyph::Find: // a magnifier
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle is drawn heavier than the ring.
        pen.setWidthF(3);
        p.setPen(pen);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        break;
    case Glyph::Back:
    case Glyph::Forward:
        // Forward is the Back arrow mirrored about the middle: translate by 24 then flip x, so the
        // tip at x 4.5 lands at 19.5.
        if (glyph == Glyph::Forward) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        path.moveTo(20, 12);
        path.lineTo(5, 12);
        path.moveTo(11, 5.5);
        path.lineTo(4.5, 12);
        path.lineTo(11, 18.5);
        pen.setWidthF(2.8);
        p.setPen(pen);
        p.drawPath(path);
        break;
    case Glyph::Home:
        path.moveTo(3, 12);
        path.lineTo(12, 4);
        path.lineTo(21, 12);
        path.moveTo(6, 10);
        path.lineTo(6, 20);
        path.lineTo(18, 20);
        path.lineTo(18, 10);
        path.moveTo(10, 20);
        path.lineTo(10, 14);
        path.lineTo(14, 14);
        path.lineTo(14, 20);
        p.drawPath(path);
        break;
    case Glyph::Close:
        pen.setWidthF(2.8);
        p.setPen(pen);
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    // The painter must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

// The viewer is a top-level window of its own; a plain widget would be announced as a filler.
QAccessibleInterface *viewerAccessible(const QString &key, QObject *object)
{
    // Any other key, or an object that is not a widget, gets nullptr so Qt's own factories handle
    // it.
    if (key == QLatin1String("HelpViewer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// The height of the dialogs' command buttons on a screen this wide (36 pixels at 640, growing
// with the width), so that rows are as easy to hit as the buttons.
int commandButtonHeight(const QScreen *screen)
{
    // Without a screen the width is taken as 640, giving 36; 800 gives 45 and 1280 gives 72.
    const int width = screen ? screen->geometry().width() : 640;
    return qRound(36.0 * width / 640.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // The browser follows no link by itself; the viewer's anchorClicked handler decides where each
    // one goes.
    setOpenLinks(false);
}

// The counter also moves when the same pointer is set again, as openFile does for each new file,
// so every url built afterwards gets a new host.
void HelpBrowser::setChmFile(const ChmFile *file)
{
    m_file = file;
    ++m_generation;
}

// Splits at the first '#' and normalizes only the page part: "a/b.htm#s2" at counter 3 becomes
// scheme chm, host "h3", the normalized path and fragment "s2". A trailing '#' with nothing after
// it sets no fragment.
QUrl HelpBrowser::urlForPath(const QString &path) const
{
    QString page = path;
    QString anchor;
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0) {
        anchor = page.mid(hash + 1);
        page.truncate(hash);
    }
    QUrl url;
    url.setScheme(ChmScheme);
    url.setHost(QStringLiteral("h%1").arg(m_generation));
    url.setPath(ChmFile::normalizedPath(page));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

// Static and blind to the host, so a chm url of any counter yields its path. For other urls the
// text after the first "::" is the path; anything else gives an empty string, which callers read
// as "not in the help file".
QString HelpBrowser::pathForUrl(const QUrl &url)
{
    if (url.scheme() == ChmScheme)
        return ChmFile::normalizedPath(url.path());
    // "ms-its:file.chm::/page.html" and "mk:@MSITStore:file.chm::/page.html" in old topics.
    const QString whole = url.toString();
    const qsizetype separator = whole.indexOf(QLatin1String("::"));
    if (separator >= 0)
        return ChmFile::normalizedPath(whole.mid(separator + 2));
    return QString();
}

// Called by the browser for the page itself and each image and style sheet it refers to.
QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // The no-context page: the context id from the query, escaped, then a link to the file's
    // default topic built with the current counter.
    if (name.scheme() == QLatin1String("about") && name.path() == QLatin1String("no-context")) {
        const QString body
                = modStringRes::FormatResourceString(HelpStrings::NoTopicForContext, {name.query()})
                          .toHtmlEscaped()
                  + QStringLiteral("</p><p><a href=\"%1\">%2</a>")
                            .arg(urlForPath(m_file ? m_file->defaultTopic() : QString()).toString(),
                                 text(HelpStrings::Home).toHtmlEscaped());
        return pageHtml(text(HelpStrings::WindowTitle), body);
    }
    // Pages are served from the help file only, never from the disk or the network.
    const QString path = pathForUrl(name);
    // An empty QVariant means nothing is loaded for that url.
    if (path.isEmpty() || !m_file)
        return QVariant();
    bool found = false;
    // found tells whether the file has the entry; data alone cannot tell a missing entry from an
    // empty one.
    const QByteArray data = m_file->read(path, &found);
    // The read itself can close the file, so the state is checked after it rather than before.
    if (!m_file->isOpen()) {
        // The file turned out damaged while it was being read.
        if (type != QTextDocument::HtmlResource || m_file->error() == ChmFile::Error::None
            || m_file->fileName().isEmpty())
            return QVariant();
        return pageHtml(
                text(HelpStrings::WindowTitle),
                modStringRes::FormatResourceString(HelpStrings::FileNotChm, {m_file->fileName()})
                        .toHtmlEscaped());
    }
    // A missing page gets a visible message naming the path; a missing image or style sheet is
    // simply absent.
    if (type == QTextDocument::HtmlResource) {
        if (!found)
            return pageHtml(text(HelpStrings::WindowTitle),
                            modStringRes::FormatResourceString(HelpStrings::PageMissing, {path})
                                    .toHtmlEscaped());
        return ChmFile::decodeHtml(data);
    }
    if (!found)
        return QVariant();
    // Style sheets are returned as text, images and everything else as raw bytes.
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(data);
    return data;
}

// ---------------------------------------------------------------------------------------------

HelpViewer *HelpViewer::instance()
{
    // The window has no parent, so it is deleted when the application is about to quit; the
    // connection uses the viewer as context and is dropped if it is deleted sooner.
    if (!s_instance) {
        s_instance = new HelpViewer;
        QObject::connect(
                qApp, &QCoreApplication::aboutToQuit, s_instance.data(), [] { destroyInstance(); });
    }
    return s_instance;
}

// Unlike instance(), never creates the window; null when there is none.
HelpViewer *HelpViewer::existingInstance()
{
    return s_instance;
}

void HelpViewer::destroyInstance()
{
    // Deleting a null QPointer does nothing, and a deleted window clears the pointer.
    delete s_instance;
}

HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // The static makes the factory install once per process however many viewers are built.
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(viewerAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsWindow);
    setObjectName(QStringLiteral("HelpViewer"));
    // The shell ends with its main window, whether or not the help is still open.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_contentsButton = makeButton(
            QStringLiteral("cmdContents"), HelpStrings::Contents, int(Glyph::Contents));
    m_searchButton
            = makeButton(QStringLiteral("cmdSearch"), HelpStrings::Search, int(Glyph::Search));
    m_backButton = makeButton(QStringLiteral("cmdBack"), HelpStrings::Back, int(Glyph::Back));
    m_forwardButton
            = makeButton(QStringLiteral("cmdForward"), HelpStrings::Forward, int(Glyph::Forward));
    m_homeButton = makeButton(QStringLiteral("cmdHome"), HelpStrings::Home, int(Glyph::Home));
    m_closeButton = makeButton(QStringLiteral("cmdClose"), HelpStrings::Close, int(Glyph::Close));
    // Contents and Search are checkable and exclusive with ids 0 and 1, the same numbers as the
    // pane's pages and the idClicked handler.
    m_contentsButton->setCheckable(true);
    m_searchButton->setCheckable(true);
    m_paneGroup = new QButtonGroup(this);
    m_paneGroup->setExclusive(true);
    m_paneGroup->addButton(m_contentsButton, 0);
    m_paneGroup->addButton(m_searchButton, 1);
    m_contentsButton->setChecked(true);
    // Both start disabled; backwardAvailable and forwardAvailable enable them as the history
    // grows.
    m_backButton->setEnabled(false);
    m_forwardButton->setEnabled(false);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(6);
    toolbar->addWidget(m_contentsButton);
    toolbar->addWidget(m_searchButton);
    toolbar->addSpacing(18);
    toolbar->addWidget(m_backButton);
    toolbar->addWidget(m_forwardButton);
    toolbar->addWidget(m_homeButton);
    toolbar->addStretch(1);
    toolbar->addWidget(m_closeButton);

    m_contentsTree = new QTreeWidget;
    m_contentsTree->setObjectName(QStringLiteral("tvContents"));
    m_contentsTree->setHeaderHidden(true);
    m_contentsTree->setColumnCount(1);
    // A single click already toggles a book in the itemClicked handler, so double-click expansion
    // would undo it.
    m_contentsTree->setExpandsOnDoubleClick(false);
    m_contentsTree->setAnimated(false);
    m_contentsTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long titles end in "..." (the whole title is the row's tool tip).
    m_contentsTree->setTextElideMode(Qt::ElideRight);

    m_searchPage = new QWidget;
    auto *searchPage = m_searchPage;
    searchPage->setObjectName(QStringLiteral("picSearch"));
    m_searchLabel = new QLabel;
    m_searchLabel->setObjectName(QStringLiteral("lblSearch"));
    m_searchLabel->setWordWrap(true);
    m_searchText = new QLineEdit;
    m_searchText->setObjectName(QStringLiteral("txtSearch"));
    m_searchText->setClearButtonEnabled(true);
    // The filter watches taps on the field to offer the text input dialog.
    m_searchText->installEventFilter(this);
    m_searchLabel->setBuddy(m_searchText);
    m_findButton = new QToolButton;
    m_findButton->setObjectName(QStringLiteral("cmdFind"));
    m_findButton->setIcon(glyphIcon(Glyph::Find, 24));
    m_findButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_foundLabel = new QLabel;
    m_foundLabel->setObjectName(QStringLiteral("lblFound"));
    m_foundLabel->setWordWrap(true);
    m_results = new QListWidget;
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->setTextElideMode(Qt::ElideRight);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(m_searchText, 1);
    findRow->addWidget(m_findButton);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(m_searchLabel);
    searchLayout->addLayout(findRow);
    searchLayout->addWidget(m_foundLabel);
    searchLayout->addWidget(m_results, 1);

    // Page 0 is the contents tree and page 1 the search page; showContents and showSearch select
    // them by these numbers.
    m_pane = new QStackedWidget;
    m_pane->setObjectName(QStringLiteral("fraPane"));
    m_pane->addWidget(m_contentsTree);
    m_pane->addWidget(searchPage);

    m_browser = new HelpBrowser;
    m_browser->setObjectName(QStringLiteral("txtTopic"));
    // The browser reads from the viewer's own file member, which lives exactly as long as the
    // viewer.
    m_browser->setChmFile(&m_file);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("splPanes"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(10);
    m_splitter->addWidget(m_pane);
    m_splitter->addWidget(m_browser);
    // Spare width is shared 3 to 7 between the pane and the page.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 7);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addLayout(toolbar);
    layout->addWidget(m_splitter, 1);

    // A finger drags the page, the contents and the results; the mouse keeps text selection.
    for (QAbstractScrollArea *area : {static_cast<QAbstractScrollArea *>(m_browser),
                                      static_cast<QAbstractScrollArea *>(m_contentsTree),
                                      static_cast<QAbstractScrollArea *>(m_results)})
        QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);

    // Only user clicks emit idClicked; showContents and showSearch check their own button so calls
    // from code look the same.
    connect(m_paneGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 1)
            showSearch();
        else
            showContents();
    });
    connect(m_backButton, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forwardButton, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_homeButton, &QToolButton::clicked, this, &HelpViewer::showHome);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_backButton, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forwardButton, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::onSourceChanged);
    // Links into the help file, chm or the old "::" forms, are rebuilt with the current counter
    // and opened through navigate; about links go as they are; other valid absolute urls go to the
    // desktop; the rest are dropped.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString path = HelpBrowser::pathForUrl(url);
        if (!path.isEmpty() || url.scheme() == QLatin1String("about")) {
            // pathForUrl returns no fragment, so the clicked url's anchor is copied onto the
            // rebuilt one.
            const QUrl target = path.isEmpty() ? url : m_browser->urlForPath(path);
            QUrl withAnchor = target;
            if (url.hasFragment())
                withAnchor.setFragment(url.fragment());
            navigate(withAnchor);
        } else if (url.isValid() && !url.isRelative()) {
            QDesktopServices::openUrl(url);
        }
    });
    // Rows without a page are books only, so a tap opens or closes them instead.
    connect(m_contentsTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString path = item->data(0, Qt::UserRole).toString();
        if (path.isEmpty())
            item->setExpanded(!item->isExpanded());
        else
            showTopic(path);
    });
    // Activation opens only rows with a page; it does not toggle books.
    connect(m_contentsTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString path = item->data(0, Qt::UserRole).toString();
        if (!path.isEmpty())
            showTopic(path);
    });
    connect(m_searchText, &QLineEdit::returnPressed, this, &HelpViewer::runSearch);
    connect(m_findButton, &QToolButton::clicked, this, &HelpViewer::runSearch);
    connect(m_results, &QListWidget::itemClicked, this, &HelpViewer::openSearchHit);
    connect(m_results, &QListWidget::itemActivated, this, &HelpViewer::openSearchHit);

    // retranslate stores the captions that fitButtonTexts, called from applyTouchSizes, elides.
    retranslate();
    applyTouchSizes(QGuiApplication::primaryScreen());
}

QToolButton *HelpViewer::makeButton(const QString &name, qint32 lCaption, int iGlyph)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    // retranslate reads this id back to look the caption up in the current language.
    button->setProperty("captionId", lCaption);
    button->setIcon(glyphIcon(Glyph(iGlyph), 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A tap on a button leaves the focus where it was, for instance in the search field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The six toolbar buttons in toolbar order; the Find button is not among them.
QList<QToolButton *> HelpViewer::toolButtons() const
{
    return {m_contentsButton,
            m_searchButton,
            m_backButton,
            m_forwardButton,
            m_homeButton,
            m_closeButton};
}

void HelpViewer::retranslate()
{
    for (QToolButton *button : toolButtons()) {
        const QString caption = text(button->property("captionId").toInt());
        // The whole caption is kept here because fitButtonTexts may replace the shown text with a
        // shortened one.
        button->setProperty("caption", caption);
        button->setText(caption);
        button->setAccessibleName(caption);
        button->setToolTip(caption);
    }
    fitButtonTexts();
    m_findButton->setText(text(HelpStrings::Find));
    m_findButton->setAccessibleName(m_findButton->text());
    m_searchLabel->setText(text(HelpStrings::WordsToFind));
    m_searchLabel->setAccessibleName(m_searchLabel->text());
    m_searchText->setAccessibleName(m_searchLabel->text());
    m_contentsTree->setAccessibleName(text(HelpStrings::Contents));
    m_results->setAccessibleName(text(HelpStrings::SearchResults));
    m_browser->setAccessibleName(text(HelpStrings::TopicPage));
    m_foundLabel->setAccessibleName(m_foundLabel->text());
    m_pane->setAccessibleName(m_contentsTree->accessibleName());
    m_searchPage->setAccessibleName(text(HelpStrings::Search));
    // An empty found label is named after the results list so a screen reader has something to
    // announce.
    if (m_foundLabel->text().isEmpty())
        m_foundLabel->setAccessibleName(m_results->accessibleName());
    // Uses the title openFile set from the file.
    m_splitter->setAccessibleName(windowTitle());
    setAccessibleName(windowTitle());
}

// Fonts a little larger than the desktop's and targets of at least 48 device-independent
// pixels: the window is worked with a finger on the machine's touch screen. Rows of the lists
// are at least as tall as the dialogs' command buttons on this screen.
void HelpViewer::applyTouchSizes(const QScreen *screen)
{
    QFont base = QApplication::font();
    // A font set in pixels reports a point size of -1, so 10 points is assumed; 10 points then
    // becomes 12, and 11 becomes 13.2.
    const qreal points = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    base.setPointSizeF(std::max<qreal>(12.0, points * 1.2));
    setFont(base);
    QFont page = base;
    page.setPointSizeF(base.pointSizeF() + 1.0);
    m_browser->document()->setDefaultFont(page);

    const QFontMetrics metrics(base);
    // A font 20 pixels high gives 48; one 30 pixels high gives 60.
    const int target = std::max(48, metrics.height() * 2);
    // Six buttons, their gaps and the window's margins share the narrowest screen.
    const int screenWidth = screen ? screen->availableGeometry().width() : 640;
    // At 640 pixels with target 48: (640 - 90) / 6 = 91, above 48 + 24 = 72, so each button may be
    // 91 wide.
    m_maxButtonWidth = std::max(target + 24, (screenWidth - 90) / 6);
    // At 640 pixels with target 48 the buttons are max(60, 36) = 60 tall.
    const int buttonHeight = std::max(target + 12, commandButtonHeight(screen));
    for (QToolButton *button : toolButtons()) {
        // Captions under the icons a little smaller than the pages, so that the usual words fit
        // six buttons across the narrowest screen.
        QFont caption = base;
        caption.setPointSizeF(base.pointSizeF() - 2.0);
        button->setFont(caption);
        button->setIconSize(QSize(28, 28));
        button->setMinimumHeight(buttonHeight);
    }
    fitButtonTexts();
    m_findButton->setIconSize(QSize(24, 24));
    m_findButton->setMinimumHeight(target);
    m_searchText->setMinimumHeight(target);
    // A 20 pixel font at 640 pixels gives max(44, 40, 36) = 44 pixel rows.
    const int row = std::max({44, metrics.height() * 2, commandButtonHeight(screen)});
    m_contentsTree->setIndentation(std::max(24, metrics.height() + 4));
    m_contentsTree->setUniformRowHeights(true);
    // applyTouchSizes runs again on each present, so the view's current delegate is deleted before
    // TouchRows::apply is repeated.
    delete m_contentsTree->itemDelegate();
    TouchRows::apply(m_contentsTree, row);
    delete m_results->itemDelegate();
    TouchRows::apply(m_results, row);
    m_results->setUniformItemSizes(true);
}

// A caption too long for its share of the toolbar ends in "..."; the tool tip and the
// accessible name keep it whole.
void HelpViewer::fitButtonTexts()
{
    // Does nothing until applyTouchSizes has set the width limit.
    if (m_maxButtonWidth <= 0)
        return;
    for (QToolButton *button : toolButtons()) {
        const QFontMetrics metrics(button->font());
        const QString caption = button->property("caption").toString();
        // 16 pixels of each button's width are left for its padding.
        const QString shown = metrics.elidedText(caption, Qt::ElideRight, m_maxButtonWidth - 16);
        button->setText(shown);
        // The width lies between the button height plus 12 and the limit: limit 91, height 60 and
        // text 40 wide give max(72, 56) = 72.
        button->setFixedWidth(std::min(
                m_maxButtonWidth,
                std::max(button->minimumHeight() + 12, metrics.horizontalAdvance(shown) + 16)));
    }
}

bool HelpViewer::openFile(const QString &fileName)
{
    // The same file, compared by absolute path, stays open with its page and history.
    if (m_file.isOpen() && m_file.fileName() == QFileInfo(fileName).absoluteFilePath())
        return true;
    // The page and history are dropped and the counter moves, so no url of the old file matches;
    // m_freshFile makes navigate drop the history left by the first page.
    m_browser->clear();
    m_browser->clearHistory();
    m_browser->setChmFile(&m_file);
    m_freshFile = true;
    m_contentsTree->clear();
    m_itemsByPath.clear();
    m_results->clear();
    m_foundLabel->clear();
    // On failure the viewer stays empty with the default title; the tree and results are already
    // cleared.
    if (!m_file.open(fileName)) {
        setWindowTitle(text(HelpStrings::WindowTitle));
        return false;
    }
    setWindowTitle(m_file.title().isEmpty() ? text(HelpStrings::WindowTitle) : m_file.title());
    buildContents();
    // Refreshes the accessible names that use the new window title.
    retranslate();
    return true;
}

void HelpViewer::buildContents()
{
    // Cleared here too so buildContents can rebuild on its own.
    m_contentsTree->clear();
    m_itemsByPath.clear();
    addContents(nullptr, m_file.contents());
    // Top-level books open, so the first touch already shows the topics.
    for (int i = 0; i < m_contentsTree->topLevelItemCount(); ++i)
        m_contentsTree->topLevelItem(i)->setExpanded(true);
}

// Depth first with a list of its own, so that no nesting of the contents reaches the stack.
void HelpViewer::addContents(QTreeWidgetItem *parent,
                             const std::vector<ChmFile::ContentsNode> &nodes)
{
    // Nodes are pushed in reverse so popping from the back gives document order: for A(A1, A2) and
    // B the list is [B, A], A pops and pushes A2 and A1, then A1, A2 and B follow.
    std::vector<std::pair<QTreeWidgetItem *, const ChmFile::ContentsNode *>> pending;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        pending.emplace_back(parent, &*it);
    while (!pending.empty()) {
        const auto [above, node] = pending.back();
        pending.pop_back();
        auto *item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(m_contentsTree);
        item->setText(0, node->name);
        item->setToolTip(0, node->name);
        // Books without a page store an empty path, which the click handlers treat as "toggle
        // only".
        const QString local
                = node->local.isEmpty() ? QString() : ChmFile::normalizedPath(node->local);
        item->setData(0, Qt::UserRole, local);
        if (!node->children.empty()) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
        // Keys are lowercased to match syncContents; for a path listed twice the first row wins.
        if (!local.isEmpty() && !m_itemsByPath.contains(local.toLower()))
            m_itemsByPath.insert(local.toLower(), item);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.emplace_back(item, &*it);
    }
}

// Returns false when the id has no topic, yet still shows the no-context page.
bool HelpViewer::showContext(qint32 lContextId)
{
    const QString topic = m_file.topicForContext(lContextId);
    if (topic.isEmpty()) {
        QUrl page(NoContextPage);
        page.setQuery(QString::number(lContextId));
        navigate(page);
        return false;
    }
    showTopic(topic);
    return true;
}

// The history starts again with the first page of a newly loaded file.
void HelpViewer::navigate(const QUrl &url)
{
    // setSource emits sourceChanged before the history is cleared, so the first page of a new file
    // leaves no Back step.
    m_browser->setSource(url);
    if (m_freshFile) {
        m_browser->clearHistory();
        m_freshFile = false;
    }
}

void HelpViewer::showTopic(const QString &path)
{
    navigate(m_browser->urlForPath(path));
}

void HelpViewer::showHome()
{
    // Falls back to the first topic the file lists; with neither, the page stays as it is.
    QString home = m_file.defaultTopic();
    if (home.isEmpty() && !m_file.topics().isEmpty())
        home = m_file.topics().constFirst().path;
    if (!home.isEmpty())
        showTopic(home);
}

void HelpViewer::showContents()
{
    m_contentsButton->setChecked(true);
    m_pane->setCurrentIndex(0);
    // With no page yet, the home topic is opened so the pane is not beside a blank page.
    if (m_browser->document()->isEmpty())
        showHome();
    syncContents(currentTopic());
}

void HelpViewer::showSearch()
{
    m_searchButton->setChecked(true);
    m_pane->setCurrentIndex(1);
    if (m_browser->document()->isEmpty())
        showHome();
    // Focus and a full selection let new words replace the old ones at once.
    m_searchText->setFocus(Qt::OtherFocusReason);
    m_searchText->selectAll();
}

QString HelpViewer::currentTopic() const
{
    // Empty for pages outside the help file, such as the no-context page.
    return HelpBrowser::pathForUrl(m_browser->source());
}

int HelpViewer::search(const QString &words)
{
    // The text is set only when it differs, so a search from the field itself leaves its cursor
    // alone.
    if (m_searchText->text() != words)
        m_searchText->setText(words);
    m_results->clear();
    const QList<ChmFile::SearchHit> hits = m_file.search(words);
    for (const ChmFile::SearchHit &hit : hits) {
        auto *item = new QListWidgetItem(hit.title, m_results);
        item->setData(Qt::UserRole, hit.path);
        item->setToolTip(hit.title);
    }
    // Blank words clear the label; otherwise it says that nothing was found or how many topics
    // were.
    if (words.trimmed().isEmpty())
        m_foundLabel->clear();
    else if (hits.isEmpty())
        m_foundLabel->setText(text(HelpStrings::NothingFound));
    else
        m_foundLabel->setText(
                modStringRes::FormatResourceString(HelpStrings::TopicsFound, {hits.size()}));
    m_foundLabel->setAccessibleName(m_foundLabel->text().isEmpty() ? m_results->accessibleName()
                                                                   : m_foundLabel->text());
    // Returns the number of hits; the results list holds them in the order the file gave.
    return int(hits.size());
}

void HelpViewer::runSearch()
{
    search(m_searchText->text());
    // The first hit is selected and opened at once.
    if (m_results->count() > 0) {
        m_results->setCurrentRow(0);
        openSearchHit(m_results->item(0));
    }
}

void HelpViewer::openSearchHit(QListWidgetItem *item)
{
    if (!item)
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The words, split at any run of blanks, wait in m_pendingHighlight until onSourceChanged
    // marks them in the opened page.
    m_pendingHighlight = m_searchText->text().split(blanks, Qt::SkipEmptyParts);
    const QUrl target = m_browser->urlForPath(item->data(Qt::UserRole).toString());
    // When the hit is the page already shown, no source change is awaited; marking and syncing run
    // directly.
    if (m_browser->source() == target)
        onSourceChanged(target);
    else
        navigate(target);
}

// The browser reports the new page before its history has it, so the page comes from the url.
void HelpViewer::onSourceChanged(const QUrl &url)
{
    // After any other navigation the list is empty, so the marks of an earlier search are removed.
    highlight(m_pendingHighlight);
    m_pendingHighlight.clear();
    syncContents(HelpBrowser::pathForUrl(url));
}

// Marks the words of the last search in the topic it opened.
void HelpViewer::highlight(const QStringList &words)
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat format;
    format.setBackground(QColor(0xff, 0xe0, 0x66));
    QTextDocument *document = m_browser->document();
    for (const QString &word : words) {
        QTextCursor cursor(document);
        while (true) {
            // Each find starts after the previous match, so every occurrence is visited once; with
            // no flags the match ignores case.
            cursor = document->find(word, cursor);
            if (cursor.isNull())
                break;
            // As the search counts them: only where a word starts.
            const QChar before = document->characterAt(cursor.selectionStart() - 1);
            if (cursor.selectionStart() == 0 || !before.isLetterOrNumber())
                selections.append({cursor, format});
        }
    }
    m_browser->setExtraSelections(selections);
}

// Selects the current topic in the contents, opening the books above it.
void HelpViewer::syncContents(const QString &path)
{
    // The lookup is lowercased like the keys; an unknown path, or none, only clears the selection.
    QTreeWidgetItem *item = m_itemsByPath.value(path.toLower());
    if (!item) {
        m_contentsTree->clearSelection();
        return;
    }
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    m_contentsTree->setCurrentItem(item);
    m_contentsTree->scrollToItem(item);
}

void HelpViewer::askSearchWords()
{
    // Runs only with a text input function set and a touch screen configured; otherwise the field
    // is typed into directly.
    if (!m_textInput || !modUtilities::TouchScreenSet())
        return;
    // The function gets the prompt and the current words, and its answer replaces the field's
    // text.
    const QString words = m_textInput(text(HelpStrings::WordsToFind), m_searchText->text());
    m_searchText->setText(words);
    if (!words.trimmed().isEmpty())
        runSearch();
}

void HelpViewer::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window; all other keys take the default path.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HelpViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The release is not consumed; the field still handles it normally.
    if (watched == m_searchText && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the click has been handled, so the keyboard does not open inside it.
        QTimer::singleShot(0, this, &HelpViewer::askSearchWords);
    }
    return QWidget::eventFilter(watched, event);
}

void HelpViewer::present(QWidget *caller)
{
    QWidget *modal = QApplication::activeModalWidget();
    // While another modal window is active the viewer must itself be application modal to be
    // usable above it; otherwise it is not modal.
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        // Qt applies a new modality only to a hidden window, so a visible one is hidden first.
        if (isVisible())
            hide();
        setWindowModality(wanted);
    }
    if (!isVisible()) {
        // The caller's screen when it has one, else the primary screen.
        QScreen *screen
                = caller && caller->screen() ? caller->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            applyTouchSizes(screen);
            placeOn(screen->availableGeometry());
        }
        // The pane gets 30 percent and at least 220 pixels: 1000 wide gives 300 and 700.
        const int paneWidth = std::max(220, width() * 3 / 10);
        m_splitter->setSizes({paneWidth, width() - paneWidth});
        show();
        // The frame is known once the window is shown.
        if (screen
            && !screen->availableGeometry().contains(
                    geometry().marginsAdded(WindowFrames::frameMargins(this))))
            placeOn(screen->availableGeometry());
    }
    // Also brings an already visible window to the front.
    raise();
    activateWindow();
}

// Small screens get all of the area; larger ones most of it, the caller still visible. The
// frame, when the window has one, fits as well.
void HelpViewer::placeOn(const QRect &area)
{
    // Before the first show the margins may be zero; present places the window again once the
    // frame is known.
    const QMargins margins = WindowFrames::frameMargins(this);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // 85 percent, at least 800 by 600, never more than the area less the frame: 1024 by 600 with
    // an 8 by 30 frame gives 870 by 510, then 870 by 600, then 870 by 570.
    QSize size = area.size() * 0.85;
    size = size.expandedTo(QSize(800, 600)).boundedTo(area.size() - frame);
    resize(size);
    // QRect::center() rounds down, which put the window a pixel off a small screen.
    WindowFrames::moveFrameTo(
            this,
            QPoint(area.x() + (area.width() - size.width() - frame.width()) / 2,
                   area.y() + (area.height() - size.height() - frame.height()) / 2));
}
