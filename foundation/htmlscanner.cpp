/*
 * Splits a page into text, tag and comment tokens in one forward pass. next() moves the position
 * past each token, while seek() and findClosing() let a caller jump ahead to the end of an
 * element. The Lookahead caches keep the searches for ">", "-->" and each closing tag from running
 * again over a stretch already searched.
 */
#include "htmlscanner.h"

namespace {

// Only ASCII letters and digits count, so a name like "h1" ends at the first other character, such
// as the blank in "h1 class=x".
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

HtmlScanner::HtmlScanner(QStringView html)
    : m_html(html)
{}

// A search that found nothing from 'from' on finds nothing from any later point either, and a
// hit stays valid until the scan passes it: each part of the page is searched at most once.
qsizetype
HtmlScanner::find(Lookahead &cache, QStringView needle, qsizetype from, Qt::CaseSensitivity cs)
{
    // Example: a search from 10 that found 50 answers a later call from 30 with 50 at once, while
    // a call from 60 has passed the hit and searches again.
    if (cache.from >= 0 && cache.from <= from && (cache.found < 0 || cache.found >= from))
        return cache.found;
    cache.from = from;
    cache.found = m_html.indexOf(needle, from, cs);
    return cache.found;
}

HtmlScanner::Token HtmlScanner::next()
{
    Token token;
    const qsizetype size = m_html.size();
    if (m_pos >= size)
        return token;
    if (m_html[m_pos] != u'<') {
        qsizetype end = m_html.indexOf(u'<', m_pos);
        if (end < 0)
            end = size;
        token.kind = Kind::Text;
        token.text = m_html.mid(m_pos, end - m_pos);
        m_pos = end;
        return token;
    }
    // A "<!--" with no "-->" after it falls through and is handled as a tag if some ">" follows.
    if (m_html.mid(m_pos, 4) == QLatin1String("<!--")) {
        const qsizetype end = find(m_commentEnd, u"-->", m_pos + 4, Qt::CaseSensitive);
        if (end >= 0) {
            token.kind = Kind::Comment;
            token.text = m_html.mid(m_pos + 4, end - m_pos - 4);
            m_pos = end + 3;
            return token;
        }
    }
    const qsizetype close = find(m_tagEnd, u">", m_pos + 1, Qt::CaseSensitive);
    if (close < 0) {
        // No ">" follows, so no tag does: the rest is text.
        token.kind = Kind::Text;
        token.text = m_html.mid(m_pos);
        m_pos = size;
        return token;
    }
    token.kind = Kind::Tag;
    token.text = m_html.mid(m_pos + 1, close - m_pos - 1);
    m_pos = close + 1;
    QStringView inner = token.text.trimmed();
    if (inner.startsWith(u'/')) {
        token.closing = true;
        inner = inner.mid(1).trimmed();
    }
    qsizetype nameEnd = 0;
    while (nameEnd < inner.size() && isNameChar(inner[nameEnd]))
        ++nameEnd;
    // A tag without a name, such as "<!DOCTYPE html>", "<1a>" or "</ >", is never closing, even
    // after a "/".
    if (nameEnd > 0 && inner[0].isLetter()) {
        token.name = inner.left(nameEnd);
        token.attributes = inner.mid(nameEnd);
    } else {
        token.closing = false;
    }
    return token;
}

qsizetype HtmlScanner::findClosing(QStringView name, qsizetype *after)
{
    // One cache entry serves every spelling of the name, because the search below ignores case.
    Closing &cache = m_closing[name.toString().toLower()];
    if (!(cache.at.from >= 0 && cache.at.from <= m_pos
          && (cache.at.found < 0 || cache.at.found >= m_pos))) {
        const QString needle = QLatin1String("</") + name.toString();
        cache.at.from = m_pos;
        cache.at.found = -1;
        qsizetype from = m_pos;
        while (true) {
            const qsizetype hit = m_html.indexOf(needle, from, Qt::CaseInsensitive);
            if (hit < 0)
                break;
            qsizetype end = hit + needle.size();
            while (end < m_html.size() && m_html[end].isSpace())
                ++end;
            if (end < m_html.size() && m_html[end] == u'>') {
                cache.at.found = hit;
                cache.after = end + 1;
                break;
            }
            // Example: looking for "</b" in "</body></b>" hits at 0, sees "o" instead of ">" and
            // resumes at 3, then finds "</b>" at 7 with after = 11.
            from = end > hit + 1 ? end : hit + 1;
        }
    }
    if (after)
        *after = cache.after;
    return cache.at.found;
}
