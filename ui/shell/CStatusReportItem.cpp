/*
 * Splits a result line at its first seven commas, reads the three leading fields as numbers and
 * derives the level text from the ids.
 */
#include "ui/shell/CStatusReportItem.h"

#include <cctype>

namespace {

// A decimal number as the C library reads it: leading blanks, an optional
// sign, the digits up to the first other character; 0 without digits.
std::int32_t DecimalOf(const std::string& field)
{
    std::size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Pinning the value at 2147483648 keeps it far from the 64-bit limit however many digits
        // follow. After the loop "3000000000" becomes 2147483647 and "-3000000000" becomes
        // -2147483648.
        if (value > 0x7fffffffLL) value = 0x80000000LL;  // saturates, as an overflow reads
    }
    if (negative) value = -value;
    if (value > 0x7fffffffLL) value = 0x7fffffffLL;
    return static_cast<std::int32_t>(value);
}

}  // namespace

bool CStatusReportItem::ParseRecord(const std::string& record, std::int32_t panelId, CStatusReportItem* item)
{
    if (!item) return false;
    item->panelId = panelId;
    std::string fields[7];
    std::size_t from = 0;
    for (std::string& field : fields) {
        const std::size_t comma = record.find(',', from);
        // At this point only panelId has been changed; the other members are assigned once all
        // seven commas are found.
        if (comma == std::string::npos) return false;
        field = record.substr(from, comma - from);
        from = comma + 1;
    }
    item->objectId = DecimalOf(fields[0]);
    item->buttonId = DecimalOf(fields[1]);
    item->stateNumber = DecimalOf(fields[2]);
    item->name = fields[3];
    // The button id is tested first, because a button's record carries an object id too. Ids 12
    // and 3 give "Button", 502 and 0 "Popup Page", 501 and 0 "Page", 0 and 0 "Panel".
    item->levelText = item->buttonId != 0 ? "Button"
                      : item->objectId > 501 ? "Popup Page"
                      : item->objectId > 0   ? "Page"
                                             : "Panel";
    item->stateText = fields[6];
    item->description = record.substr(from);
    return true;
}
