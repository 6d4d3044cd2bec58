// The id ranges the property lists and the Properties pane share: which
// page ids are pages, popup pages and external-button holders, and the key
// bit under which a code row's system-code twin is kept.
#pragma once

#include <cstdint>

// A page of the panel: ids 1 to 501 (one rule everywhere, so that page 501
// is a page for every test the lists make).
constexpr bool IsPlainPageId(std::int32_t id) { return id >= 1 && id <= 501; }
constexpr std::int32_t kFirstPopupPageId = 502;
constexpr std::int32_t kLastPopupPageId = 1001;
constexpr bool IsPopupPageId(std::int32_t id) { return id >= kFirstPopupPageId && id <= kLastPopupPageId; }
constexpr std::int32_t kFirstExternalHolderId = 1002;
constexpr bool IsExternalHolderId(std::int32_t id) { return id >= kFirstExternalHolderId; }

// The row map keeps a code row's system-code twin under id | this bit.
constexpr std::uint32_t kTwinKeyBit = 0x80000000u;
