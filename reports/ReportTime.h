// The report's time texts, in English whatever the locale: the time stamp
// line of the plain-text form and the date of the web-page form. The clock
// is a function the caller may replace (tests give a fixed time).
#pragma once

#include <ctime>
#include <functional>
#include <string>

using ReportClock = std::function<std::tm()>;

// The local time now, from the program's clock.
std::tm LocalReportTime();

// "Www Mmm dd hh:mm:ss yyyy\n" (25 characters).
std::string ReportTimeStamp(const std::tm& time);
// "Weekday, Month dd, yyyy hh:mm AM".
std::string ReportLongDate(const std::tm& time);
