#pragma once

#include "chmfile.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScreen;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// String ids of the help viewer and of the help messages.
namespace HelpStrings {
constexpr qint32 WindowTitle = 42600;
constexpr qint32 Back = 42601;
constexpr qint32 Forward = 42602;
constexpr qint32 Home = 42603;
constexpr qint32 Contents = 42604;
constexpr qint32 Search = 42605;
constexpr qint32 Close = 42606;
constexpr qint32 Find = 42607;
constexpr qint32 WordsToFind = 42608;
constexpr qint32 TopicsFound = 42609;
constexpr qint32 NothingFound = 42610;
constexpr qint32 NoTopicForContext = 42611;
constexpr qint32 FileMissing = 42612;
constexpr qint32 FileNotChm = 42613;
constexpr qint32 ClassicHelp = 42614;
constexpr qint32 ClassicHelpOpened = 42615;
constexpr qint32 PageMissing = 42616;
constexpr qint32 TopicPage = 42617;
constexpr qint32 SearchResults = 42618;
} // namespace HelpStrings

// The page area of the help viewer: pages, pictures and style sheets come out of the open help
// file, so relative links between topics work as they do in the compiled file.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    // The file the pages come from; call it again after the file has been reopened.
    void setChmFile(const ChmFile *file);
    QVariant loadResource(int type, const QUrl &name) override;

    // "chm://h1/topics/main.html" for "/topics/main.html"; an anchor after "#" is kept. The host
    // counts the files loaded, so that a page of a new file never passes for the old one.
    QUrl urlForPath(const QString &path) const;
    // The page a link leads to inside the help file ("" for outside links).
    static QString pathForUrl(const QUrl &url);

private:
    const ChmFile *m_file = nullptr;
    int m_generation = 0;
};

// The help window: contents tree and search on the left, the topic on the right. One per
// process, reused by every help call; it is made for a finger as much as for a mouse.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    // Asks for text on the on-screen keyboard (prompt, current text) and gives the new text.
    using TextInput = std::function<QString(const QString &sPrompt, const QString &sText)>;

    static HelpViewer *instance();
    // The viewer if one was made, else nullptr.
    static HelpViewer *existingInstance();
    static void destroyInstance();

    // Loads the help file unless it is already loaded; false with chmFile().error() set.
    bool openFile(const QString &fileName);
    const ChmFile &chmFile() const { return m_file; }

    // Shows the topic of a context id; an id without a topic shows a page that says so and
    // gives false.
    bool showContext(qint32 lContextId);
    // The contents (or search) beside the current topic; the start page when none is shown.
    void showContents();
    void showSearch();
    void showTopic(const QString &path);
    void showHome();
    // Searches, lists the topics found and gives their number.
    int search(const QString &words);

    // Shows and raises the window over the caller; while a dialog is modal the viewer is modal
    // too, so that it can be used and the dialog waits for it.
    void present(QWidget *caller);

    void setTextInput(TextInput input) { m_textInput = std::move(input); }
    QString currentTopic() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit HelpViewer(QWidget *parent = nullptr);

    QToolButton *makeButton(const QString &name, qint32 lCaption, int iGlyph);
    void navigate(const QUrl &url);
    void buildContents();
    void addContents(QTreeWidgetItem *parent, const std::vector<ChmFile::ContentsNode> &nodes);
    void syncContents(const QString &path);
    void runSearch();
    void openSearchHit(QListWidgetItem *item);
    void askSearchWords();
    void onSourceChanged(const QUrl &url);
    void highlight(const QStringList &words);
    void applyTouchSizes(const QScreen *screen);
    void fitButtonTexts();
    QList<QToolButton *> toolButtons() const;
    void placeOn(const QRect &area);
    void retranslate();

    ChmFile m_file;
    TextInput m_textInput;
    QStringList m_pendingHighlight;
    bool m_freshFile = false;
    QHash<QString, QTreeWidgetItem *> m_itemsByPath;

    QToolButton *m_contentsButton = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_backButton = nullptr;
    QToolButton *m_forwardButton = nullptr;
    QToolButton *m_homeButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QButtonGroup *m_paneGroup = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_searchPage = nullptr;
    int m_maxButtonWidth = 0;
    QStackedWidget *m_pane = nullptr;
    QTreeWidget *m_contentsTree = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_searchText = nullptr;
    QToolButton *m_findButton = nullptr;
    QLabel *m_foundLabel = nullptr;
    QListWidget *m_results = nullptr;
    HelpBrowser *m_browser = nullptr;

    static QPointer<HelpViewer> s_instance;
};
