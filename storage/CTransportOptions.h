// Named options handed from callers down to the transports: an ordered list
// that owns its options and has one read cursor. Transports read a list from
// its first option (Reset, then Next until null).
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTransportOption {
public:
    CTransportOption(std::string name, const VARIANT& value) : m_name(std::move(name)), m_value(value) {}

    const std::string& GetName() const { return m_name; }
    const VARIANT& GetValue() const { return m_value; }

private:
    std::string m_name;
    VARIANT m_value;
};

class CTransportOptions {
public:
    // Appends an option holding a copy of the value. The first option added
    // also puts the cursor on it.
    void Add(const std::string& name, const VARIANT& value);
    // Puts the cursor on the first option.
    void Reset() { m_cursor = 0; }
    // The option under the cursor, advancing it; null at the end.
    CTransportOption* Next();

    std::size_t GetCount() const { return m_options.size(); }

private:
    std::vector<std::unique_ptr<CTransportOption>> m_options;
    std::size_t m_cursor = 0;
};

// Option ids and their names: 0 "undefined", 1 "refreshifnewer".
constexpr std::int32_t kTransportOptionUndefined = 0;
constexpr std::int32_t kTransportOptionRefreshIfNewer = 1;

// The name of an option id; "undefined" for an unknown id.
const char* TransportOptionName(std::int32_t id);
// True when the name is "refreshifnewer" (compared without regard to case).
bool IsRefreshIfNewerOption(const std::string& name);
// True when the name is "verbose" (compared without regard to case).
bool IsVerboseOption(const std::string& name);
