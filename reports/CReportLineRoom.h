// Room for one line of a report made at the end of a text at once, and the
// line's pieces written into it straight, without a size check or a
// growing copy per piece. The caller asks for at least the room the pieces
// can take; when the writer goes, the text is cut back to what was written.
#pragma once

#include "reports/CReportForm.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CReportLineRoom {
public:
    // The most a decimal number takes ("-2147483648").
    static constexpr std::size_t kNumberRoom = 11;
    // The most a quoted field of a text of the length takes: the quotes, a
    // formula guard's apostrophe and every character doubled.
    static constexpr std::size_t QuotedRoom(std::size_t length) { return 2 * length + 3; }

    CReportLineRoom(std::string* text, std::size_t room) : m_text(text), m_start(text->size())
    {
        text->resize(m_start + room);
        m_at = text->data() + m_start;
    }
    CReportLineRoom(const CReportLineRoom&) = delete;
    CReportLineRoom& operator=(const CReportLineRoom&) = delete;
    ~CReportLineRoom() { m_text->resize(static_cast<std::size_t>(m_at - m_text->data())); }

    void Put(char c) { *m_at++ = c; }
    void Put(std::string_view piece)
    {
        if (piece.empty()) return;
        std::memcpy(m_at, piece.data(), piece.size());
        m_at += piece.size();
    }
    void PutNumber(std::int32_t value) { m_at = std::to_chars(m_at, m_at + kNumberRoom, value).ptr; }
    // The comma-separated field of a project text between double quotes: an
    // apostrophe first when a spreadsheet would take the text for a formula
    // (= + - @ first), then the text with its own quotes doubled.
    void PutQuoted(std::string_view text)
    {
        Put('"');
        if (CReportForm::LooksLikeFormula(text)) Put('\'');
        PutDoubledQuotes(text);
        Put('"');
    }
    // The text with each double quote doubled. A plain loop: the texts are
    // short, and a vector search would read past them into lines of memory
    // that are not in the cache.
    void PutDoubledQuotes(std::string_view text)
    {
        for (const char c : text) {
            *m_at++ = c;
            if (c == '"') *m_at++ = '"';
        }
    }

private:
    std::string* m_text;
    std::size_t m_start;
    char* m_at = nullptr;
};
