// The members of a project archive as texts, read and written with the
// program's container format, for tests that damage or thin out a project
// the program saved.
#pragma once

#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace AppTest {

using MemberTexts = std::map<std::string, std::string>;

// The texts of the members but those left out (binary members cannot be read
// as text); the names left out that the archive holds go to *found.
inline MemberTexts ReadMembers(const std::string& path, const std::vector<std::string>& leftOut = {},
                               std::vector<std::string>* found = nullptr)
{
    MemberTexts members;
    CTransportController reader;
    const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
    std::int32_t key = -1;
    EXPECT_EQ(reader.RegisterDocument(&record, true, &key), S_OK);
    if (key == -1) return members;
    std::vector<CArchiveListEntry> list;
    reader.ListMembers(key, "*", &list);
    const CTransportDocument registered(key, kArchiveKindContainer, path, kFormatKindXml);
    for (const CArchiveListEntry& entry : list) {
        if (std::find(leftOut.begin(), leftOut.end(), entry.m_name) != leftOut.end()) {
            if (found) found->push_back(entry.m_name);
            continue;
        }
        VARIANT text;
        EXPECT_EQ(reader.GetDocumentTransport(key)->ReadMember(&registered, entry.m_name, &text, nullptr), S_OK)
            << entry.m_name;
        members[entry.m_name] = text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }
    reader.UnregisterDocument(key);
    return members;
}

// A new archive at the path holding exactly these members.
inline void WriteMembers(const std::string& path, const MemberTexts& members)
{
    std::remove(path.c_str());
    CTransportController writer;
    const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
    std::int32_t key = -1;
    ASSERT_EQ(writer.RegisterDocument(&record, false, &key), S_OK);
    const CTransportDocument registered(key, kArchiveKindContainer, path, kFormatKindXml);
    for (const auto& [name, text] : members)
        ASSERT_EQ(writer.GetDocumentTransport(key)->WriteMember(&registered, name, VARIANT::Bstr(text), nullptr), S_OK)
            << name;
    writer.UnregisterDocument(key);
}

}  // namespace AppTest
