#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ChmReaderProcess;
class QIODevice;

// Read access to a compiled HTML help file (.chm): its pages and pictures, the context-id map,
// the contents tree, the topic list and a plain full-text search. Paths inside the file are
// absolute and start with "/" ("/topics/main.html"). The file's own tables are parsed here; its
// objects are read by a separate reader process (ChmReaderProcess), so that a damaged file can
// cost the viewer its file but never the program.
class ChmFile
{
public:
    enum class Error { None, NotFound, NotReadable, NotChm };

    // One entry of the contents tree; local is "" for a heading without a page.
    struct ContentsNode
    {
        QString name;
        QString local;
        std::vector<ContentsNode> children;
    };

    struct Topic
    {
        QString path;
        QString title;
    };

    struct SearchHit
    {
        QString path;
        QString title;
        int score = 0;
    };

    ChmFile();
    ~ChmFile();
    ChmFile(const ChmFile &) = delete;
    ChmFile &operator=(const ChmFile &) = delete;

    // Contents nested deeper than this are shown at this depth.
    static constexpr int kMaxContentsDepth = 64;

    // Opens the file; a missing file or one that is not a compiled help file is refused with
    // error() and errorString() set, and leaves the object closed.
    bool open(const QString &fileName);
    void close();
    // False after a failed open, and once the file turned out damaged while being read (then
    // error() says so).
    bool isOpen() const;
    QString fileName() const { return m_fileName; }
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    QString title() const { return m_title; }
    QString defaultTopic() const { return m_defaultTopic; }
    QString contentsFile() const { return m_contentsFile; }
    quint32 languageId() const { return m_languageId; }

    bool exists(const QString &path) const;
    // The object's bytes; an empty array (and false in *found) when it is not in the file.
    QByteArray read(const QString &path, bool *found = nullptr) const;

    // The context ids of the map, in map order.
    QList<qint32> contextIds() const;
    // The page a context id leads to, with its "#anchor" if the map gives one; "" when the id
    // is not mapped or its page is not in the file.
    QString topicForContext(qint32 lContextId) const;

    // Every page topic of the file, in compile order.
    QList<Topic> topics() const;
    // The topic's title from the topic list, else the page's <title>, else its file name.
    QString topicTitle(const QString &path) const;

    const std::vector<ContentsNode> &contents() const { return m_contents; }

    // Topics whose text holds every word of the query (case-insensitive, a word matches the
    // start of a word in the text), best first.
    QList<SearchHit> search(const QString &query) const;

    // "/a/b.html" from "a\b.html", "./a/b.html", "/a/c/../b.html"; the anchor is dropped.
    static QString normalizedPath(const QString &path);
    // Page bytes as text, by the page's byte-order mark or <meta> charset; UTF-8 otherwise,
    // Latin-1 when the bytes are not valid UTF-8.
    static QString decodeHtml(const QByteArray &html);
    // The readable text of a page: tags, scripts and styles removed, entities resolved.
    static QString plainText(const QString &html);
    static QString htmlTitle(const QString &html);
    static std::vector<ContentsNode> parseSitemap(const QString &html);
    // Why the file's headers cannot be those of a compiled help file of this size ("" when
    // they can): the reader is not started on a file that fails this.
    static QString structureError(QIODevice *file, qint64 size);

private:
    bool fail(Error error, const QString &text);
    void readerFailed() const;
    bool readerAlive() const;
    void readSystem();
    void readTopics();
    void readContextMap();
    QString stringAt(quint32 offset) const;
    QString resolveMappedPath(const QString &raw) const;
    const QString &topicText(const QString &path) const;

    std::unique_ptr<ChmReaderProcess> m_reader;
    QString m_fileName;
    mutable Error m_error = Error::None;
    mutable QString m_errorString;
    QString m_title;
    QString m_defaultTopic;
    QString m_contentsFile;
    quint32 m_languageId = 0;
    QByteArray m_strings;
    QList<QPair<qint32, quint32>> m_contextMap; // id and offset of its page in #STRINGS
    mutable QHash<quint32, QString> m_resolvedPages;
    QList<Topic> m_topics;
    std::vector<ContentsNode> m_contents;
    mutable QHash<QString, QString> m_textCache;
};
