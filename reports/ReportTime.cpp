#include "reports/ReportTime.h"

#include "platform/threading/CClock.h"

#include <cstdio>

namespace {
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

const char* DayName(const std::tm& t) { return kDays[(t.tm_wday % 7 + 7) % 7]; }
const char* MonthName(const std::tm& t) { return kMonths[(t.tm_mon % 12 + 12) % 12]; }
}  // namespace

std::tm LocalReportTime()
{
    const std::time_t now = Threading::CClock::CalendarSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string ReportTimeStamp(const std::tm& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s %02d %02d:%02d:%02d %04d\n", DayName(t), MonthName(t), t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

std::string ReportLongDate(const std::tm& t)
{
    int hour = t.tm_hour % 12;
    if (hour == 0) hour = 12;
    char text[128];
    std::snprintf(text, sizeof text, "%s, %s %02d, %04d %02d:%02d %s", DayName(t), MonthName(t), t.tm_mday,
                  t.tm_year + 1900, hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
    return text;
}
