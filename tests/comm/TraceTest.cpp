// The communication trace: the switch, the header, the line limits, one line
// per write under one lock, the file's place and rights, and the start-up's
// reading of the command line.
#include "CommTestSupport.h"
#include "comm/CTraceLog.h"
#include "comm/clTrace.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using CommLink::CTraceLog;
using RavlinTestSupport::FileExists;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;

// Matches one whole header including its line end. The date is month first, and the year has two
// digits. Each part has a fixed width, so a match has 15 + 8 + 1 + 8 + 1 + 55 + 2 = 90 characters,
// and text.substr(m.length(0)) is what follows a header at the start.
const std::regex kHeader("Log opened at: [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [01][0-9]/[0-3][0-9]/[0-9][0-9] -{55}\r\n");

// Turns a variadic call into the va_list that CTraceLog::Format takes, and passes its result back.
// The tests expect that result to be the line's length without the "\r\n", or 0 when nothing was
// written.
int FormatInto(CTraceLog& log, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = log.Format(format, args);
    va_end(args);
    return n;
}

// Sets or unsets an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        // Null removes the variable, while "" leaves it set but empty; the state folder test needs
        // both cases.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was unset from one that was set to an empty text, so the destructor
    // restores the right one of the two.
    bool m_had = false;
};

TEST(TraceTest, NothingIsWrittenWithoutTheSwitch)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("state/clTrace.log");
    CTraceLog log([&] { return path; });
    log.Write("a line");
    EXPECT_EQ(FormatInto(log, "%s %d", "formatted", 1), 0);
    EXPECT_FALSE(log.IsFileOpen());
    // Checks the parent folder, not just the file: with the switch off not even the folder may be
    // made.
    EXPECT_FALSE(FileExists(folder.File("state")));

    // The process's trace likewise, whatever is traced.
    CommTest::ScopedTraceFile trace;
    clSetTraceSwitch(false);
    EXPECT_EQ(clTrace("%s", "not written"), 0);
    clTraceVoid("%d", 5);
    clTraceWrite("not written either");
    EXPECT_FALSE(FileExists(trace.Path()));
}

TEST(TraceTest, OneHeaderThenLinesEachOnDiskAtOnce)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("state/ravlin5/clTrace.log");
    {
        CTraceLog log([&] { return path; });
        log.SetSwitch(true);
        EXPECT_EQ(FormatInto(log, "first %d", 1), 7);
        // Read through a descriptor of its own while the writer keeps the file.
        std::string text = ReadTextFile(path);
        std::smatch m;
        // The match keeps iterators into text, so text must stay alive and unchanged while m is
        // used below.
        ASSERT_TRUE(std::regex_search(text, m, kHeader));
        EXPECT_EQ(m.position(0), 0);
        EXPECT_EQ(text.substr(m.length(0)), "first 1\r\n");
        log.Write("second\n");
        // A newline the caller passes is kept and the line end still follows it, hence "\n\r\n".
        EXPECT_EQ(ReadTextFile(path).substr(m.length(0)), "first 1\r\nsecond\n\r\n");
    }
    // The next process appends, with a header of its own.
    CTraceLog next([&] { return path; });
    next.SetSwitch(true);
    next.Write("third");
    const std::string text = ReadTextFile(path);
    // Counts the headers: one from each of the two CTraceLog objects that opened the file.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), kHeader), std::sregex_iterator()), 2);
    EXPECT_NE(text.find("first 1\r\nsecond\n\r\nLog opened at: "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "third\r\n");
}

TEST(TraceTest, LineLimits)
{
    struct Row {
        std::size_t length;
        bool written;
    };
    // The limit lies between the middle rows: 1021 characters are written, and 1022 make Format
    // return 0.
    const std::vector<Row> rows = {{1, true}, {1021, true}, {1022, false}, {5000, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        // A fresh folder for each row, so that a line from an earlier row cannot be found in this
        // one's file.
        ScopedTempFolder folder;
        const std::string path = folder.File("clTrace.log");
        CTraceLog log([&] { return path; });
        log.SetSwitch(true);
        const std::string line(row.length, 'x');
        EXPECT_EQ(FormatInto(log, "%s", line.c_str()), row.written ? static_cast<int>(row.length) : 0);
        const std::string text = ReadTextFile(path);
        EXPECT_EQ(text.find(line + "\r\n") != std::string::npos, row.written);
    }
    // Empty formats and empty results write nothing.
    ScopedTempFolder folder;
    const std::string path = folder.File("clTrace.log");
    CTraceLog log([&] { return path; });
    log.SetSwitch(true);
    EXPECT_EQ(FormatInto(log, "%s", ""), 0);
    EXPECT_EQ(FormatInto(log, nullptr), 0);
    // The file is missing altogether, header included, so an empty line has to be turned away
    // before the file is opened.
    EXPECT_FALSE(FileExists(path));
}

TEST(TraceTest, LinesFromManyThreadsNeverInterleave)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("clTrace.log");
    CTraceLog log([&] { return path; });
    log.SetSwitch(true);
    constexpr int kThreads = 8, kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                FormatInto(log, "thread %d line %d %s", t, i, std::string(80, static_cast<char>('a' + t)).c_str());
        });
    for (std::thread& t : threads) t.join();
    const std::string text = ReadTextFile(path);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, kHeader));
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), kHeader), std::sregex_iterator()), 1);
    // Every line whole: its own thread's letters from its start to "\r\n".
    std::set<std::string> seen;
    // Group 3 takes the first letter and \3{79} demands 79 more of the same, which makes up the 80
    // the thread wrote; a letter from another thread breaks the match. The pattern allows one
    // digit for the thread and the letters a to h, so more than 8 threads need a wider one.
    const std::regex line("thread ([0-9]) line ([0-9]+) ([a-h])\\3{79}");
    const std::string rest = text.substr(m.length(0));
    std::size_t lines = 0;
    for (std::size_t at = 0; at < rest.size(); ++lines) {
        const std::size_t end = rest.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::smatch parts;
        const std::string one = rest.substr(at, end - at);
        ASSERT_TRUE(std::regex_match(one, parts, line)) << one;
        // Ties the letter to the thread number: thread 2 must have written 'c'.
        EXPECT_EQ(parts[3].str()[0], 'a' + std::stoi(parts[1].str()));
        seen.insert(parts[1].str() + "/" + parts[2].str());
        at = end + 2;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(kThreads * kLines));
    // With 8 * 150 = 1200 lines counted above, as many different thread/line pairs mean that none
    // was lost and none written twice.
    EXPECT_EQ(seen.size(), lines);
}

TEST(TraceTest, FailuresAreSwallowedAndTheNextLineTriesAgain)
{
    ScopedTempFolder folder;
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("plain"), "x"));
    std::string path = folder.File("plain/clTrace.log");  // under a file: cannot be made
    bool throwing = true;
    // Both variables are captured by reference, so the test can change the outcome between writes:
    // first the path function throws, then it names an impossible path, then a good one.
    CTraceLog log([&]() -> std::string {
        if (throwing) throw std::runtime_error("no path");
        return path;
    });
    log.SetSwitch(true);
    EXPECT_NO_THROW(log.Write("lost"));
    throwing = false;
    EXPECT_NO_THROW(log.Write("lost too"));
    EXPECT_FALSE(log.IsFileOpen());
    path = folder.File("ok/clTrace.log");
    log.Write("kept");
    const std::string text = ReadTextFile(path);
    EXPECT_TRUE(std::regex_search(text, kHeader));
    // Lines that failed are dropped, not kept back and written once the file opens.
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "kept\r\n");
}

TEST(TraceTest, TheFileIsPrivateToTheUser)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("made/clTrace.log");
    // A file left with other rights is closed to others as well.
    const std::string old = folder.File("old.log");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(old, "before\r\n"));
    // Set explicitly because the rights a new file gets depend on the umask.
    ASSERT_EQ(::chmod(old.c_str(), 0644), 0);
    for (const std::string& p : {path, old}) {
        SCOPED_TRACE(p);
        CTraceLog log([&] { return p; });
        log.SetSwitch(true);
        log.Write("line");
        struct stat st{};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    struct stat st{};
    ASSERT_EQ(::stat(folder.File("made").c_str(), &st), 0);
    // Only the group and other bits are checked, on the folder the trace itself had to make.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // rfind from position 0 is a starts-with test: the old content stays and the header comes
    // after it.
    EXPECT_EQ(ReadTextFile(old).rfind("before\r\nLog opened at: ", 0), 0u);
}

TEST(TraceTest, TheStartUpReadsTheSwitchFromTheArguments)
{
    struct Row {
        std::vector<std::string> arguments;
        bool on;
    };
    // The rows expect "-log" to be found in any case and anywhere within an argument, as in
    // "/x-logfile", but not across two arguments, as in "-lo" and "g".
    const std::vector<Row> rows = {
        {{"ravlin5"}, false},
        {{"ravlin5", "-log"}, true},
        {{"ravlin5", "-LOG"}, true},
        {{"ravlin5", "/x-logfile"}, true},
        {{"ravlin5", "job.zu5", "-Log"}, true},
        {{"ravlin5", "job.zu5"}, false},
        {{"ravlin5", "-lo", "g"}, false},
        // The program's own path is no switch.
        {{"/opt/x-log/ravlin5"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        // The switch belongs to the whole process, so a row that turned it on would otherwise
        // carry over into the next.
        clSetTraceSwitch(false);
        const std::vector<std::string> copy = row.arguments;
        EXPECT_TRUE(clStartup(copy));
        EXPECT_EQ(clIsTraceOn(), row.on);
        EXPECT_EQ(copy, row.arguments);
    }
    clSetTraceSwitch(false);
    EXPECT_TRUE(clCleanup());
}

TEST(TraceTest, TheFileLivesInTheUsersStateFolder)
{
    {
        ScopedEnv xdg("XDG_STATE_HOME", "/state/home");
        EXPECT_EQ(clTraceFilePath(), "/state/home/ravlin5/clTrace.log");
    }
    ScopedEnv home("HOME", "/home/someone");
    // Unset, relative and empty values must all fall back to the folder under HOME. The cast gives
    // the list one element type, which a bare nullptr beside string literals would not.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/state", ""}) {
        ScopedEnv xdg("XDG_STATE_HOME", value);
        EXPECT_EQ(clTraceFilePath(), "/home/someone/.local/state/ravlin5/clTrace.log");
    }

    // The process's trace writes there.
    ScopedTempFolder folder;
    // Declared after folder, so the variable is restored before the folder object is destroyed.
    ScopedEnv xdg("XDG_STATE_HOME", folder.Path().c_str());
    // The function captures nothing and reads the environment when called, so it can stay in the
    // process's trace after this test's locals are gone.
    CTraceLog::Process().Redirect([] { return clTraceFilePath(); });
    clSetTraceSwitch(true);
    EXPECT_EQ(clTrace("hello %s", "state"), 11);
    clSetTraceSwitch(false);
    CTraceLog::Process().Redirect([] { return clTraceFilePath(); });
    const std::string text = ReadTextFile(folder.File("ravlin5/clTrace.log"));
    EXPECT_TRUE(std::regex_search(text, kHeader));
    EXPECT_EQ(text.substr(text.size() - 13), "hello state\r\n");
}

}  // namespace
