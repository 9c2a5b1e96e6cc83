/*
 * Reads compiled HTML help files. open() first checks the file's headers itself, then starts a
 * separate reader process through which every later object read goes, and from it loads the system
 * record, the string table, the contents tree, the topic list and the context map. When the reader
 * dies or fails mid-read, readerFailed() stops it and records the damage; reads then return
 * nothing, while what was already loaded stays. Page titles, plain page text and context-mapped
 * pages are worked out only when asked and cached, so const methods write members such as
 * m_textCache, m_resolvedPages and m_error. The anonymous helpers decode little-endian words,
 * table strings, object paths, HTML entities and attributes for these parsers, and search() scores
 * the topic list by word starts.
 */
#include "chmfile.h"

#include "boundedfile.h"
#include "chmreaderprocess.h"
#include "htmlscanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// The longest object name the file format has.
constexpr qsizetype MaxPathLength = 512;
// Far beyond any real help file; a topic list this long is damaged, and each topic costs the
// search a read.
constexpr qsizetype MaxTopics = 100000;

// Little-endian; precondition: at + 2 <= data.size(), since nothing here checks the range.
quint16 word16(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint16(p[0] | (p[1] << 8));
}

// Little-endian; precondition: at + 4 <= data.size(). Bytes 01 02 00 00 give 0x0201.
quint32 word32(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// Low 32-bit word first; precondition: at + 8 <= data.size().
quint64 word64(const QByteArray &data, qsizetype at)
{
    return quint64(word32(data, at)) | (quint64(word32(data, at + 4)) << 32);
}

// Strings of the file's own tables: UTF-8 from current compilers, the language's code page from
// old ones; Latin-1 keeps those readable.
QString tableText(const QByteArray &bytes)
{
    // Stateless, so each table string is judged alone; on any invalid UTF-8 the Latin-1 fallback
    // maps each byte to one character, so nothing is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Strings of the tables are names and titles; a longer one is a damaged table, and reading it to
// its end from every offset that points into it would take quadratic time.
QString zeroTerminated(const QByteArray &data, qsizetype at)
{
    // Reading stops at the first NUL, at 4096 bytes or at the end of data; an offset outside data
    // yields an empty string.
    constexpr qsizetype maxLength = 4096;
    if (at < 0 || at >= data.size())
        return QString();
    const qsizetype length = std::min(maxLength, data.size() - at);
    const auto *start = data.constData() + at;
    const auto *end = static_cast<const char *>(memchr(start, '\0', size_t(length)));
    // Without a NUL in reach, the whole window up to the limit is taken.
    return tableText(QByteArray(start, end ? end - start : length));
}

// An object's name inside the file: "/" first, "/" between folders, "." and ".." resolved. Names
// of the file's own tables start with "#", so nothing is cut at it here.
QString objectPath(const QString &path)
{
    // Example: "a\b\..\c.htm" becomes "a/b/../c.htm", and cleanPath("/a/b/../c.htm") gives
    // "/a/c.htm". Any leading "/../" left by cleanPath is dropped, so a name cannot climb above
    // the root.
    QString result = path.trimmed();
    result.replace(u'\\', u'/');
    // cleanPath drops a trailing slash, so folder names are remembered here and the slash is put
    // back; exists() and read() use it to refuse folders.
    const bool folder = result.endsWith(u'/') && result.size() > 1;
    result = QDir::cleanPath(u'/' + result);
    while (result.startsWith(QLatin1String("/../")))
        result.remove(0, 3);
    if (result == QLatin1String("/.."))
        result = QStringLiteral("/");
    if (folder && !result.endsWith(u'/'))
        result += u'/';
    return result;
}

bool isPage(const QString &path)
{
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// Built once, on first use; an entity missing from this table is left in the text exactly as
// written.
const QHash<QString, QChar> &namedEntities()
{
    static const QHash<QString, QChar> entities = {
            {QStringLiteral("amp"), u'&'},
            {QStringLiteral("lt"), u'<'},
            {QStringLiteral("gt"), u'>'},
            {QStringLiteral("quot"), u'"'},
            {QStringLiteral("apos"), u'\''},
            {QStringLiteral("nbsp"), QChar(0xa0)},
            {QStringLiteral("copy"), QChar(0xa9)},
            {QStringLiteral("reg"), QChar(0xae)},
            {QStringLiteral("deg"), QChar(0xb0)},
            {QStringLiteral("plusmn"), QChar(0xb1)},
            {QStringLiteral("micro"), QChar(0xb5)},
            {QStringLiteral("middot"), QChar(0xb7)},
            {QStringLiteral("times"), QChar(0xd7)},
            {QStringLiteral("divide"), QChar(0xf7)},
            {QStringLiteral("ndash"), QChar(0x2013)},
            {QStringLiteral("mdash"), QChar(0x2014)},
            {QStringLiteral("lsquo"), QChar(0x2018)},
            {QStringLiteral("rsquo"), QChar(0x2019)},
            {QStringLiteral("ldquo"), QChar(0x201c)},
            {QStringLiteral("rdquo"), QChar(0x201d)},
            {QStringLiteral("hellip"), QChar(0x2026)},
            {QStringLiteral("euro"), QChar(0x20ac)},
            {QStringLiteral("auml"), QChar(0xe4)},
            {QStringLiteral("ouml"), QChar(0xf6)},
            {QStringLiteral("uuml"), QChar(0xfc)},
            {QStringLiteral("Auml"), QChar(0xc4)},
            {QStringLiteral("Ouml"), QChar(0xd6)},
            {QStringLiteral("Uuml"), QChar(0xdc)},
            {QStringLiteral("szlig"), QChar(0xdf)},
            {QStringLiteral("eacute"), QChar(0xe9)},
            {QStringLiteral("egrave"), QChar(0xe8)},
            {QStringLiteral("agrave"), QChar(0xe0)},
            {QStringLiteral("ccedil"), QChar(0xe7)},
            {QStringLiteral("rarr"), QChar(0x2192)},
    };
    return entities;
}

QString decodeEntities(const QString &text)
{
    // Numbers are limited to 7 decimal or 6 hex digits and names to 2–8 characters, so a match is
    // always short.
    static const QRegularExpression entity(
            QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,7});"));
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        bool known = false;
        // "&#65;" and "&#x41;" both give "A"; code 0, codes above 0x10ffff and unknown names are
        // copied unchanged.
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            bool ok = false;
            const char32_t code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10ffff) {
                result += QString::fromUcs4(&code, 1);
                known = true;
            }
        } else if (const auto found = namedEntities().constFind(name);
                   found != namedEntities().constEnd()) {
            result += *found;
            known = true;
        }
        if (!known)
            result += m.captured(0);
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// Names are lower-cased, and a repeated name keeps its last value, because QHash::insert replaces.
// Values may be double-quoted, single-quoted or bare, and their entities are decoded.
QHash<QString, QString> attributes(const QString &text)
{
    static const QRegularExpression attribute(QStringLiteral(
            R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    QHash<QString, QString> result;
    auto it = attribute.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Exactly one of groups 2–4 matched. Group 2 is the double-quoted form and is empty when
        // another group took part.
        QString value = m.captured(2);
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
        result.insert(m.captured(1).toLower(), decodeEntities(value));
    }
    return result;
}

// Number of places where word starts a word of text; text and word are case-folded.
int countWordStarts(const QString &text, const QString &word)
{
    // Matches never overlap, since the search resumes after each one. Example: "reset preset
    // reset" with "reset" gives 2, because the match inside "preset" follows a letter.
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(word, from)) >= 0) {
        if (from == 0 || !text.at(from - 1).isLetterOrNumber())
            ++count;
        from += word.size();
    }
    return count;
}

} // namespace

ChmFile::ChmFile() = default;

ChmFile::~ChmFile()
{
    close();
}

// Closes first, so after a failure the object is empty apart from the error; the return value is
// always false, to be passed straight back by the caller.
bool ChmFile::fail(Error error, const QString &text)
{
    close();
    m_error = error;
    m_errorString = text;
    return false;
}

// Closing first lets a second open() drop all state from the previous file. The error is cleared
// here and nowhere else but fail().
bool ChmFile::open(const QString &fileName)
{
    close();
    m_error = Error::None;
    m_errorString.clear();
    // Size and kind are checked before anything is read; help files may be up to kLargeBinary.
    const BoundedFile::Result checked = BoundedFile::check(fileName, BoundedFile::kLargeBinary);
    switch (checked.status) {
    case BoundedFile::Status::Ok:
        break;
    case BoundedFile::Status::Missing:
        return fail(Error::NotFound,
                    QStringLiteral("The help file %1 does not exist.").arg(fileName));
    // A folder is reported as not found, like a missing file, and not as a wrong format.
    case BoundedFile::Status::NotRegular:
        if (QFileInfo(fileName).isDir())
            return fail(Error::NotFound,
                        QStringLiteral("The help file %1 does not exist.").arg(fileName));
        return fail(Error::NotChm, checked.error);
    case BoundedFile::Status::TooLarge:
        return fail(Error::NotChm, checked.error);
    case BoundedFile::Status::Unreadable:
        return fail(Error::NotReadable, checked.error);
    }
    const QFileInfo info(fileName);

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Error::NotReadable,
                    QStringLiteral("The help file %1 cannot be read: %2.")
                            .arg(fileName, file.errorString()));
    // The headers are validated in this process before the reader sees the file. The QFile is
    // closed again before the reader starts.
    const QString damage = structureError(&file, file.size());
    file.close();
    if (!damage.isEmpty())
        return fail(Error::NotChm,
                    QStringLiteral("The file %1 is not a compiled HTML help file: %2.")
                            .arg(fileName, damage));

    // The reader gets the absolute path; the same path becomes m_fileName, which readerFailed()
    // puts in its message.
    m_reader = std::make_unique<ChmReaderProcess>();
    switch (m_reader->start(info.absoluteFilePath())) {
    case ChmReaderProcess::Start::Opened:
        break;
    case ChmReaderProcess::Start::NotChm:
        return fail(
                Error::NotChm,
                QStringLiteral("The file %1 is not a compiled HTML help file, or it is damaged.")
                        .arg(fileName));
    case ChmReaderProcess::Start::CutOff:
        return fail(
                Error::NotChm,
                QStringLiteral("The help file %1 is damaged: it ends too early.").arg(fileName));
    case ChmReaderProcess::Start::Failed:
        return fail(Error::NotChm,
                    QStringLiteral("The help file %1 is damaged: %2.")
                            .arg(fileName, m_reader->failure()));
    }
    m_fileName = info.absoluteFilePath();

    // Order matters: readSystem() supplies m_contentsFile and m_defaultTopic, and readTopics()
    // needs m_strings for titles, plus m_contents and m_defaultTopic for its fallback list.
    readSystem();
    m_strings = read(QStringLiteral("/#STRINGS"));
    if (!m_contentsFile.isEmpty())
        m_contents = parseSitemap(decodeHtml(read(m_contentsFile)));
    readTopics();
    readContextMap();

    // A reader that failed during these reads has already set m_errorString, and that message is
    // the one passed on.
    if (!isOpen())
        return fail(Error::NotChm, m_errorString);
    // Any one of a topic list, contents or a start page is enough to accept the file.
    if (m_topics.isEmpty() && m_contents.empty() && m_defaultTopic.isEmpty())
        return fail(Error::NotChm,
                    QStringLiteral("The file %1 holds no help topics; it is damaged or not a help "
                                   "file.")
                            .arg(fileName));
    return true;
}

// m_error and m_errorString are left untouched, so the reason for a failed open() survives the
// close inside fail().
void ChmFile::close()
{
    m_reader.reset();
    m_fileName.clear();
    m_title.clear();
    m_defaultTopic.clear();
    m_contentsFile.clear();
    m_languageId = 0;
    m_strings.clear();
    m_contextMap.clear();
    m_resolvedPages.clear();
    m_topics.clear();
    m_contents.clear();
    m_textCache.clear();
}

bool ChmFile::isOpen() const
{
    return m_reader && m_reader->isRunning();
}

// The reader died, stalled or talked nonsense while reading: the file is damaged somewhere
// past its headers. What was read stays; nothing more is.
void ChmFile::readerFailed() const
{
    // The failure text is taken before stop(), since the message must describe how the reader
    // failed.
    const QString why = m_reader ? m_reader->failure() : QString();
    if (m_reader)
        m_reader->stop();
    m_error = Error::NotChm;
    m_errorString = QStringLiteral("The help file %1 is damaged: %2.").arg(m_fileName, why);
}

// A reader found dead between requests died on the file as well.
bool ChmFile::readerAlive() const
{
    if (!m_reader)
        return false;
    if (m_reader->isRunning())
        return true;
    // Only the first failure is recorded; once m_error is set, later checks keep that earlier
    // message.
    if (m_error == Error::None)
        readerFailed();
    return false;
}

bool ChmFile::exists(const QString &path) const
{
    if (!readerAlive())
        return false;
    const QByteArray name = objectPath(path).toUtf8();
    // Names longer than MaxPathLength, and folder names ending in "/", are never sent to the
    // reader.
    if (name.size() > MaxPathLength || name.endsWith('/'))
        return false;
    quint64 length = 0;
    const ChmReaderProcess::Reply reply = m_reader->size(name, &length);
    if (reply == ChmReaderProcess::Reply::Failed)
        readerFailed();
    return reply == ChmReaderProcess::Reply::Found;
}

// found tells a missing object from an empty one, because both return an empty array.
QByteArray ChmFile::read(const QString &path, bool *found) const
{
    if (found)
        *found = false;
    if (!readerAlive())
        return QByteArray();
    const QByteArray name = objectPath(path).toUtf8();
    if (name.size() > MaxPathLength || name.endsWith('/'))
        return QByteArray();
    QByteArray data;
    const ChmReaderProcess::Reply reply = m_reader->read(name, &data);
    if (reply == ChmReaderProcess::Reply::Failed)
        readerFailed();
    if (reply != ChmReaderProcess::Reply::Found)
        return QByteArray();
    if (found)
        *found = true;
    return data;
}

// Records of {code, length, data} after a version word.
void ChmFile::readSystem()
{
    const QByteArray system = read(QStringLiteral("/#SYSTEM"));
    qsizetype at = 4;
    // Each record needs its 4-byte header. at starts at 4, past the version word. Example: code 3,
    // length 6, bytes "Help\0\0" set the title to "Help".
    while (at + 4 <= system.size()) {
        const quint16 code = word16(system, at);
        const quint16 length = word16(system, at + 2);
        at += 4;
        // A record longer than what remains ends the parse; the records before it are kept.
        if (at + length > system.size())
            break;
        const QByteArray data = system.mid(at, length);
        switch (code) {
        case 0:
            m_contentsFile = normalizedPath(zeroTerminated(data, 0));
            break;
        case 2:
            m_defaultTopic = normalizedPath(zeroTerminated(data, 0));
            break;
        case 3:
            m_title = zeroTerminated(data, 0).trimmed();
            break;
        case 4:
            if (data.size() >= 4)
                m_languageId = word32(data, 0);
            break;
        default:
            break;
        }
        at += length;
    }
    // normalizedPath("") gives "/", so an empty or missing name shows up as "/" and is cleared.
    if (m_contentsFile == QLatin1String("/"))
        m_contentsFile.clear();
    if (m_defaultTopic == QLatin1String("/"))
        m_defaultTopic.clear();
}

// #TOPICS: 16-byte entries {toc index, title offset in #STRINGS or -1, offset in #URLTBL,
// flags}; #URLTBL: 12-byte entries {id, topic index, offset in #URLSTR}; #URLSTR: {url offset,
// frame offset, zero-terminated local path}.
void ChmFile::readTopics()
{
    const QByteArray topics = read(QStringLiteral("/#TOPICS"));
    const QByteArray urlTable = read(QStringLiteral("/#URLTBL"));
    const QByteArray urlStrings = read(QStringLiteral("/#URLSTR"));
    QSet<QString> seen;
    // At most MaxTopics topics are kept. Each entry is read only if its offsets fall inside their
    // tables; an entry that fails is skipped, not fatal.
    for (qsizetype at = 0; at + 16 <= topics.size() && m_topics.size() < MaxTopics; at += 16) {
        const quint32 titleOffset = word32(topics, at + 4);
        const quint32 urlOffset = word32(topics, at + 8);
        if (qsizetype(urlOffset) + 12 > urlTable.size())
            continue;
        const quint32 stringOffset = word32(urlTable, urlOffset + 8);
        // At least one byte must follow the 8-byte {url, frame} header of the string entry.
        if (qsizetype(stringOffset) + 8 >= urlStrings.size())
            continue;
        const QString path = normalizedPath(zeroTerminated(urlStrings, stringOffset + 8));
        // Only .htm and .html pages are kept. Duplicates are compared case-insensitively, and the
        // first entry wins.
        if (!isPage(path) || seen.contains(path.toLower()))
            continue;
        seen.insert(path.toLower());
        // 0xffffffff is the -1 of the entry layout, meaning no title; topicTitle() then falls back
        // to the page's own title.
        QString title = titleOffset == 0xffffffffu ? QString() : stringAt(titleOffset).trimmed();
        m_topics.append({path, title});
    }
    if (m_topics.isEmpty()) {
        // Files without a topic list: the pages the contents and the start page name.
        std::vector<const std::vector<ContentsNode> *> pending{&m_contents};
        // The start page comes first, then every contents entry found by walking the tree with an
        // explicit stack. A page is added only if the reader finds it in the file.
        QStringList pages;
        if (!m_defaultTopic.isEmpty())
            pages << m_defaultTopic;
        while (!pending.empty()) {
            const auto *nodes = pending.back();
            pending.pop_back();
            for (const ContentsNode &node : *nodes) {
                if (!node.local.isEmpty())
                    pages << normalizedPath(node.local);
                pending.push_back(&node.children);
            }
        }
        for (const QString &page : std::as_const(pages)) {
            if (m_topics.size() >= MaxTopics)
                break;
            // exists() asks the reader once for each page; the MaxTopics cap above bounds these
            // calls.
            if (isPage(page) && !seen.contains(page.toLower()) && exists(page)) {
                seen.insert(page.toLower());
                m_topics.append({page, QString()});
            }
        }
    }
}

// #IVB: the byte size of the pairs, then pairs {context id, offset of the page in #STRINGS}.
void ChmFile::readContextMap()
{
    const QByteArray map = read(QStringLiteral("/#IVB"));
    if (map.size() < 4)
        return;
    // The size word is clamped to the bytes actually present. With a size word of 16 and 20 bytes
    // of data, pairs are read at 4 and 12; a size word of 1000 on the same data reads the same
    // two.
    const qsizetype size = std::min<qsizetype>(word32(map, 0), map.size() - 4);
    // Each pair holds the context id and the #STRINGS offset of its page.
    m_contextMap.reserve(size / 8);
    for (qsizetype at = 4; at + 8 <= 4 + size; at += 8)
        m_contextMap.append({qint32(word32(map, at)), word32(map, at + 4)});
}

QString ChmFile::stringAt(quint32 offset) const
{
    return zeroTerminated(m_strings, qsizetype(offset));
}

// Some compilers store the page's full build path ("/home/x/help/topics/a.html"); the page is
// the longest tail of it that names an object of the file.
QString ChmFile::resolveMappedPath(const QString &raw) const
{
    // Example: "help.chm::/topics/a.html#sec" gives the path "/topics/a.html" and the anchor
    // "#sec". Text before "::" names the help file and is dropped.
    QString path = raw.trimmed();
    const qsizetype separator = path.indexOf(QLatin1String("::"));
    if (separator >= 0)
        path = path.mid(separator + 2);
    QString anchor;
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        anchor = path.mid(hash);
        path.truncate(hash);
    }
    const QStringList parts = normalizedPath(path).split(u'/', Qt::SkipEmptyParts);
    // The longest tail is tried first. For "/home/x/help/topics/a.html" the candidates are the
    // full path, then "/x/help/topics/a.html", and so on down to "/a.html". The result is "" when
    // no candidate exists.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate = u'/' + parts.mid(first).join(u'/');
        if (exists(candidate))
            return candidate + anchor;
    }
    return QString();
}

// In map order, with duplicate ids kept.
QList<qint32> ChmFile::contextIds() const
{
    QList<qint32> ids;
    for (const auto &entry : m_contextMap)
        ids.append(entry.first);
    return ids;
}

// Resolved when asked: each page costs the reader a look-up per folder of its path, and a
// damaged map may hold millions of entries.
QString ChmFile::topicForContext(qint32 lContextId) const
{
    // The first entry with the id decides. Results are cached by string offset, so entries that
    // share a page resolve once; a page that resolves to "" is cached as well.
    for (const auto &entry : m_contextMap) {
        if (entry.first != lContextId)
            continue;
        auto page = m_resolvedPages.constFind(entry.second);
        if (page == m_resolvedPages.constEnd())
            page = m_resolvedPages.insert(entry.second, resolveMappedPath(stringAt(entry.second)));
        return *page;
    }
    return QString();
}

QList<ChmFile::Topic> ChmFile::topics() const
{
    return m_topics;
}

QString ChmFile::topicTitle(const QString &path) const
{
    // The topic list's title comes first, then the page's <title>, then the file name: "/a/b.htm"
    // with neither gives "b.htm".
    const QString page = normalizedPath(path);
    for (const Topic &topic : m_topics) {
        if (!topic.title.isEmpty() && topic.path.compare(page, Qt::CaseInsensitive) == 0)
            return topic.title;
    }
    const QString title = htmlTitle(decodeHtml(read(page)));
    if (!title.isEmpty())
        return title;
    return page.mid(page.lastIndexOf(u'/') + 1);
}

const QString &ChmFile::topicText(const QString &path) const
{
    // Keyed by the path exactly as given. The reference returned points into m_textCache, and a
    // later insertion or close() may invalidate it, so callers use it before asking for another
    // page.
    auto it = m_textCache.find(path);
    if (it == m_textCache.end())
        it = m_textCache.insert(path, plainText(decodeHtml(read(path))).toCaseFolded());
    return *it;
}

QList<ChmFile::SearchHit> ChmFile::search(const QString &query) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The query is case-folded like the cached text, and any run of whitespace separates words.
    const QStringList words = query.toCaseFolded().split(blanks, Qt::SkipEmptyParts);
    QList<SearchHit> hits;
    if (words.isEmpty())
        return hits;
    for (const Topic &topic : m_topics) {
        const QString &text = topicText(topic.path);
        const QString title = topic.title.isEmpty() ? topicTitle(topic.path) : topic.title;
        const QString foldedTitle = title.toCaseFolded();
        int score = 0;
        bool all = true;
        for (const QString &word : words) {
            // Every word has to start a word in the text or in the title, or the topic is dropped.
            const int inText = countWordStarts(text, word);
            const int inTitle = countWordStarts(foldedTitle, word);
            if (inText + inTitle == 0) {
                all = false;
                break;
            }
            // A title hit counts ten times a text hit. Example: "reset" twice in the text and once
            // in the title scores 2 + 10 = 12.
            score += inText + 10 * inTitle;
        }
        if (all)
            hits.append({topic.path, title, score});
    }
    // Higher scores come first, equal scores go by title in locale order, and the stable sort
    // keeps topic-list order for equal titles.
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit &a, const SearchHit &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.title.localeAwareCompare(b.title) < 0;
    });
    return hits;
}

QString ChmFile::normalizedPath(const QString &path)
{
    QString page = path;
    // The anchor is cut before the path is cleaned: "/a/b.htm#x" gives "/a/b.htm".
    const qsizetype hash = page.indexOf(u'#');
    if (hash >= 0)
        page.truncate(hash);
    return objectPath(page);
}

QString ChmFile::decodeHtml(const QByteArray &html)
{
    // The decoder follows a byte-order mark or the page's declared charset. When it cannot be
    // made, or fails on the bytes, Latin-1 keeps every byte readable.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
    if (!decoder.isValid())
        return QString::fromLatin1(html);
    QString text = decoder(html);
    if (decoder.hasError())
        return QString::fromLatin1(html);
    return text;
}

QString ChmFile::plainText(const QString &html)
{
    QString text;
    text.reserve(html.size());
    HtmlScanner scanner(html);
    for (HtmlScanner::Token token = scanner.next(); token.kind != HtmlScanner::Kind::End;
         token = scanner.next()) {
        if (token.kind == HtmlScanner::Kind::Text) {
            text += token.text;
            continue;
        }
        // Every tag, or any other non-text token, becomes a space, so words on either side of it
        // stay apart; simplified() later collapses the runs.
        text += u' ';
        if (token.kind != HtmlScanner::Kind::Tag || token.closing)
            continue;
        // Scripts, styles and the head are not read; one that is never closed hides nothing.
        if (token.name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0
            || token.name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0
            || token.name.compare(QLatin1String("head"), Qt::CaseInsensitive) == 0) {
            // Only when a closing tag is found does the scanner move to the position reported
            // through after; otherwise it carries on just past the opening tag.
            qsizetype after = -1;
            if (scanner.findClosing(token.name, &after) >= 0)
                scanner.seek(after);
        }
    }
    return decodeEntities(text).simplified();
}

QString ChmFile::htmlTitle(const QString &html)
{
    HtmlScanner scanner(html);
    for (HtmlScanner::Token token = scanner.next(); token.kind != HtmlScanner::Kind::End;
         token = scanner.next()) {
        if (token.kind != HtmlScanner::Kind::Tag || token.closing
            || token.name.compare(QLatin1String("title"), Qt::CaseInsensitive) != 0)
            continue;
        // The title is the span from just after the opening tag to the position findClosing()
        // returns; entities are decoded and whitespace collapsed.
        const qsizetype start = scanner.position();
        const qsizetype end = scanner.findClosing(token.name);
        // A later <title> cannot be closed when this one is not.
        if (end < 0)
            return QString();
        return decodeEntities(QStringView(html).mid(start, end - start).toString()).simplified();
    }
    return QString();
}

// The contents file is an HTML list: each <OBJECT type="text/sitemap"> with its Name and Local
// parameters is an entry; a <UL> after an entry holds that entry's children. </LI> is optional.
// Lists nested deeper than kMaxContentsDepth add their entries to the deepest one kept.
std::vector<ChmFile::ContentsNode> ChmFile::parseSitemap(const QString &html)
{
    // levels holds, for each open <UL>, the list its entries go to. The first <UL> fills root.
    // Example: <UL><LI>A<UL><LI>B</UL></UL> gives A with the child B.
    std::vector<ContentsNode> root;
    std::vector<std::vector<ContentsNode> *> levels;
    std::vector<ContentsNode> *lastList = nullptr; // the list that got the last entry
    bool inEntry = false;
    ContentsNode entry;

    auto current = [&]() {
        return levels.empty() ? &root : levels.back();
    };
    // Depth of the entries of the current list: the distinct lists on the stack.
    int depth = 0;
    std::vector<bool> deeper; // per level: whether it went one deeper than the one below

    HtmlScanner scanner(html);
    for (HtmlScanner::Token token = scanner.next(); token.kind != HtmlScanner::Kind::End;
         token = scanner.next()) {
        if (token.kind != HtmlScanner::Kind::Tag || token.name.isEmpty())
            continue;
        const QString name = token.name.toString().toLower();
        const bool closing = token.closing;
        if (name == QLatin1String("ul") && !closing) {
            bool child = false;
            // A <UL> right after an entry of the current list nests under that entry. Otherwise,
            // for example after another <UL> or past the depth limit, the <UL> reuses the current
            // list.
            if (levels.empty())
                levels.push_back(&root);
            else if (lastList == levels.back() && !lastList->empty()
                     && depth + 1 < kMaxContentsDepth) {
                levels.push_back(&lastList->back().children);
                child = true;
            } else
                levels.push_back(current());
            // deeper records whether this level added depth, so its </UL> undoes exactly that.
            deeper.push_back(child);
            depth += child ? 1 : 0;
        } else if (name == QLatin1String("ul") && closing) {
            if (!levels.empty()) {
                levels.pop_back();
                depth -= deeper.back() ? 1 : 0;
                deeper.pop_back();
            }
            // After a close, the enclosing list counts as the last one filled, so a following <UL>
            // nests under its last entry even when </LI> is missing.
            lastList = current();
        } else if (name == QLatin1String("object") && !closing) {
            const QString type
                    = attributes(token.attributes.toString()).value(QStringLiteral("type"));
            // Objects of other types are ignored, together with their params, until the next
            // <OBJECT> opens.
            inEntry = type.compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
            entry = ContentsNode();
        } else if (name == QLatin1String("param") && inEntry) {
            const QHash<QString, QString> attrs = attributes(token.attributes.toString());
            const QString param = attrs.value(QStringLiteral("name")).toLower();
            const QString value = attrs.value(QStringLiteral("value"));
            // The first Name and the first Local param win; later ones are ignored.
            if (param == QLatin1String("name") && entry.name.isEmpty())
                entry.name = value.trimmed();
            else if (param == QLatin1String("local") && entry.local.isEmpty())
                entry.local = value.trimmed();
        } else if (name == QLatin1String("object") && closing && inEntry) {
            inEntry = false;
            // An entry with neither a name nor a page is dropped, and one without a name is named
            // after its page.
            if (entry.name.isEmpty() && entry.local.isEmpty())
                continue;
            if (entry.name.isEmpty())
                entry.name = entry.local;
            std::vector<ContentsNode> *list = current();
            list->push_back(std::move(entry));
            lastList = list;
            entry = ContentsNode();
        }
    }
    return root;
}

// Version 2 or 3 header with the section table, then the directory: an "ITSP" header and
// equal-sized chunks. chmlib divides by and indexes with these numbers unchecked.
QString ChmFile::structureError(QIODevice *file, qint64 size)
{
    // Yields the bytes only when exactly length bytes at at lie within size. The test at > size -
    // length cannot wrap, unlike at + length.
    const auto readAt = [&](qint64 at, qint64 length) {
        if (at < 0 || length > size || at > size - length || !file->seek(at))
            return QByteArray();
        QByteArray bytes = file->read(length);
        return bytes.size() == length ? bytes : QByteArray();
    };
    // All version-2 header fields lie within the first 0x58 bytes.
    const QByteArray header = readAt(0, 0x58);
    if (header.isEmpty() || !header.startsWith("ITSF"))
        return QStringLiteral("it does not start like one");
    const quint32 version = word32(header, 4);
    const quint32 headerLength = word32(header, 8);
    if (version != 2 && version != 3)
        return QStringLiteral("its format version %1 is unknown").arg(version);
    // A version-3 header is 8 bytes longer: the content offset read at 0x58.
    if (headerLength < (version == 3 ? 0x60u : 0x58u) || headerLength > size)
        return QStringLiteral("its header size is wrong");
    const quint64 directoryOffset = word64(header, 0x48);
    const quint64 directoryLength = word64(header, 0x50);
    // The directory must begin after the header and end inside the file. The subtraction runs only
    // once directoryOffset <= size is known, so it cannot wrap, and the 0x54 minimum is the ITSP
    // header read below.
    if (directoryOffset < headerLength || directoryOffset > quint64(size)
        || directoryLength > quint64(size) - directoryOffset || directoryLength < 0x54)
        return QStringLiteral("its directory lies outside the file");
    if (version == 3) {
        const QByteArray content = readAt(0x58, 8);
        if (content.isEmpty() || word64(content, 0) > quint64(size))
            return QStringLiteral("its content lies outside the file");
    }
    const QByteArray directory = readAt(qint64(directoryOffset), 0x54);
    if (directory.isEmpty() || !directory.startsWith("ITSP"))
        return QStringLiteral("its directory header is missing");
    const quint32 directoryHeader = word32(directory, 8);
    const quint32 chunkLength = word32(directory, 0x10);
    const auto indexRoot = qint32(word32(directory, 0x1c));
    const auto firstListing = qint32(word32(directory, 0x20));
    const quint32 chunks = word32(directory, 0x2c);
    if (directoryHeader < 0x54 || directoryHeader > directoryLength)
        return QStringLiteral("its directory header size is wrong");
    // A chunk holds at least its own header; 1 MB is far beyond any compiler's choice.
    if (chunkLength < 0x20 || chunkLength > (1u << 20))
        return QStringLiteral("its directory chunk size %1 is wrong").arg(chunkLength);
    // A 32-bit count times a 32-bit length fits in 64 bits. Example: 3 chunks of 4096 need 12288
    // bytes after the directory header.
    if (chunks == 0 || quint64(chunks) * chunkLength > directoryLength - directoryHeader)
        return QStringLiteral("its directory chunks do not fit the directory");
    // -1 is accepted for the index root; the first listing chunk must be a real chunk, from 0 to
    // chunks - 1.
    if (indexRoot < -1 || indexRoot >= qint64(chunks) || firstListing < 0
        || firstListing >= qint64(chunks))
        return QStringLiteral("its directory index is wrong");
    return QString();
}
