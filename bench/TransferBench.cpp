// Project transfer on loopback, with the controller connection, the transfer
// client and a virtual panel behind a loopback master:
//   send: a generated 1,000-file, 50 MB project with 0, 1 and 10 ms added by
//     the master to every packet it answers, against a bare stop-and-wait
//     copy of the same files over a plain TCP socket (same block size and
//     delay, one short answer per block); goal <= 1.5x at each delay. The
//     10 ms run takes a tenth of the project (100 files, 5 MB) to stay
//     within minutes; both sides move the same files. Also the ratio to a
//     free-running copy of the same bytes (no goal: one block in flight).
//   smart selection: 1 changed file of 5,000, against matching through a
//     hash map of lower-cased names; goal <= 1.5x.
//   receive: 1,000 files into a project file, against the bare copy and
//     then the same files added to an archive with CFSFTransport alone;
//     goal <= 1.3x.
#include "bench/BenchRounds.h"
#include "platform/threading/CMainDispatcher.h"
#include "storage/CFSFTransport.h"
#include "tests/transfer/CLoopbackMaster.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CHCLPConnectionLink.h"
#include "transfer/CTransferFiles.h"
#include "transfer/CTransferSelection.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Times project transfers and file selection against small peers that do the bare minimum for the
// same data. The selection part works on lists in memory and reports milliseconds of thread time.
// The send and receive parts go through SClientBench, which links the client, a loopback master
// and a virtual panel, while their peers push the same files through an SSocketPair with a second
// thread at the far end; these report seconds of wall time. All files live in temporary folders
// recorded in g_folders, so SRemoveFolders must outlive everything that uses them.
constexpr std::uint32_t kSendBlock = 2000;  // the virtual panel's block size
constexpr std::uint32_t kReceiveBlock = 2000;  // what the client asks for

// Wall time, because a transfer spends much of its life asleep or waiting on a socket, which
// processor time would not show.
double Seconds(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

std::vector<std::string> g_folders;  // removed when the run ends

// Creates a unique base folder and returns a path inside it that does not exist yet. The caller
// either creates it as a folder or uses it as the start of a file name: MakeFolder("received") +
// ".ZU5" names a file beside nothing else in its base.
std::string MakeFolder(const char* name)
{
    // A writable array, since mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/rvl-transferbench-XXXXXX";
    const std::string base = ::mkdtemp(pattern);
    g_folders.push_back(base);
    return base + "/" + name;
}

struct SRemoveFolders {
    ~SRemoveFolders()
    {
        for (const std::string& folder : g_folders) fs::remove_all(folder);
    }
};

// A project of count files, total bytes in all, sizes spread around the mean.
void MakeProject(const std::string& folder, int count, std::size_t total, bool binOnly = false)
{
    fs::create_directories(folder);
    // The fixed seed gives the same sizes and bytes on every run, so results of different runs can
    // be compared.
    std::mt19937 random(7);
    const std::size_t mean = total / static_cast<std::size_t>(count);
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // Sizes run from half the mean to just under one and a half times it, so the total is only
        // near the one asked for. For 50 MB in 1,000 files the mean is 52,428 and the sizes lie
        // between 26,214 and 78,641. The total must be at least the count, or the mean is zero and
        // the remainder undefined.
        const std::size_t size = mean / 2 + random() % mean;
        bytes.resize(size);
        for (char& c : bytes) c = static_cast<char>(random());
        // Without binOnly the extensions take turns: file0.png, file1.bin, file2.wav, file3.png.
        // The content is random bytes whatever the extension.
        const char* ext = binOnly ? ".bin" : i % 3 == 0 ? ".png" : i % 3 == 1 ? ".bin" : ".wav";
        std::ofstream(folder + "/file" + std::to_string(i) + ext, std::ios::binary) << bytes;
    }
}

// Lists the regular files directly in the folder and does not go into subfolders. A directory
// iterator gives no fixed order, so the names are sorted; the order is by character, with file10
// ahead of file2.
std::vector<std::string> FilesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// recv may hand over less than was asked for, so it is repeated until size bytes are in. False
// means the other end closed or an error came up, and the buffer may then be partly filled.
bool ReadAll(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The counterpart of ReadAll for partial sends. MSG_NOSIGNAL turns a closed connection into a
// false return; otherwise SIGPIPE would end the process.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A plain TCP pair on loopback.
struct SSocketPair {
    int client = -1;
    int server = -1;
    SSocketPair()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        // The address was bound with port 0, which lets the kernel pick a free port; getsockname
        // reads that port back for the connect.
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The kernel finishes the handshake into the listener's backlog, so connect returns before
        // accept is called and one thread can create both ends.
        server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        // Turns off Nagle's algorithm, which could hold back a small write, such as a name after
        // its header or a short last block, until earlier data is acknowledged.
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~SSocketPair()
    {
        ::close(client);
        ::close(server);
    }
};

// The bare copy: each file as a name and size, then blocks; with stopAndWait
// the receiver writes each block, waits the delay and answers one byte.
double BareSend(const std::string& project, const std::string& out, std::chrono::microseconds delay, bool stopAndWait)
{
    // Starting from an empty folder makes every sample create its files and not overwrite those of
    // the last one.
    fs::remove_all(out);
    fs::create_directories(out);
    const std::vector<std::string> names = FilesOf(project);
    SSocketPair pair;
    // The far end of the copy. It uses names, pair and out by reference, so it has to be joined
    // before this function returns.
    std::thread receiver([&] {
        std::vector<std::uint8_t> block(kSendBlock);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Name length and file size in host byte order, which is enough as both ends are in
            // one process.
            std::uint32_t header[2];
            if (!ReadAll(pair.server, header, sizeof header)) return;
            std::string name(header[0], '\0');
            ReadAll(pair.server, name.data(), name.size());
            const int fd = ::open((out + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (std::uint32_t done = 0; done < header[1];) {
                // The last block of a file is cut to what is left: 4,500 bytes come as 2,000,
                // 2,000 and 500, which makes three answers.
                const std::uint32_t count = std::min(kSendBlock, header[1] - done);
                ReadAll(pair.server, block.data(), count);
                (void)!::write(fd, block.data(), count);
                done += count;
                if (stopAndWait) {
                    if (delay.count()) std::this_thread::sleep_for(delay);
                    const std::uint8_t answer = 2;
                    WriteAll(pair.server, &answer, 1);
                }
            }
            ::close(fd);
        }
        // Sent once the last file is written. The sender waits for it, so the free-running copy is
        // timed to the end of the receiver's work and not merely until its data fits into the
        // socket buffers.
        const std::uint8_t done = 5;
        WriteAll(pair.server, &done, 1);
    });
    const auto start = WallClock::now();
    std::vector<std::uint8_t> block(kSendBlock);
    for (const std::string& name : names) {
        const int fd = ::open((project + "/" + name).c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        // The receiver counts bytes against this size to find where the next header begins, so a
        // file must not change while it is being sent. The 32-bit field limits a file to less than
        // 4 GB.
        const std::uint32_t header[2] = {static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(info.st_size)};
        WriteAll(pair.client, header, sizeof header);
        WriteAll(pair.client, name.data(), name.size());
        // Reads in the same block size as the receiver counts in, so blocks and answers pair up
        // one to one.
        for (ssize_t n; (n = ::read(fd, block.data(), kSendBlock)) > 0;) {
            WriteAll(pair.client, block.data(), static_cast<std::size_t>(n));
            if (stopAndWait) {
                // Only the wait matters; the value of the answer is not looked at.
                std::uint8_t answer;
                ReadAll(pair.client, &answer, 1);
            }
        }
        ::close(fd);
    }
    std::uint8_t done;
    ReadAll(pair.client, &done, 1);
    const double seconds = Seconds(start);
    receiver.join();
    return seconds;
}

// The bare copy the other way: the panel side sends blocks of 2,000 bytes
// and waits for one byte after each; the program side writes local copies.
double BareReceive(const std::string& panel, const std::string& out)
{
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> names = FilesOf(panel);
    std::erase(names, std::string("manifest.xma"));  // not fetched
    SSocketPair pair;
    // Plays the panel and runs beside the timed code. It holds names, pair and panel by reference
    // until the join below.
    std::thread sender([&] {
        std::vector<std::uint8_t> block(kReceiveBlock);
        for (const std::string& name : names) {
            const int fd = ::open((panel + "/" + name).c_str(), O_RDONLY);
            struct stat info {};
            ::fstat(fd, &info);
            const std::uint32_t header[2] = {static_cast<std::uint32_t>(name.size()),
                                             static_cast<std::uint32_t>(info.st_size)};
            WriteAll(pair.server, header, sizeof header);
            WriteAll(pair.server, name.data(), name.size());
            for (ssize_t n; (n = ::read(fd, block.data(), kReceiveBlock)) > 0;) {
                WriteAll(pair.server, block.data(), static_cast<std::size_t>(n));
                // Holds the next block back until the program side has written this one, so one
                // block at a time is under way.
                std::uint8_t answer;
                ReadAll(pair.server, &answer, 1);
            }
            ::close(fd);
        }
    });
    const auto start = WallClock::now();
    std::vector<std::uint8_t> block(kReceiveBlock);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::uint32_t header[2];
        ReadAll(pair.client, header, sizeof header);
        std::string name(header[0], '\0');
        ReadAll(pair.client, name.data(), name.size());
        const int fd = ::open((out + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::uint32_t done = 0; done < header[1];) {
            const std::uint32_t count = std::min(kReceiveBlock, header[1] - done);
            ReadAll(pair.client, block.data(), count);
            (void)!::write(fd, block.data(), count);
            done += count;
            const std::uint8_t answer = 2;
            WriteAll(pair.client, &answer, 1);
        }
        ::close(fd);
    }
    // No closing byte is needed here as in BareSend: the timed side writes the files itself, so
    // all of them are in place when its loop ends.
    const double seconds = Seconds(start);
    sender.join();
    return seconds;
}

// Times the whole life of an archive, from registering the document to releasing it, including the
// listing of the folder. The old archive is removed before the clock starts, so each sample builds
// a new one. All files are added between one BeginUpdate and one EndUpdate.
double ArchiveAdd(const std::string& files, const std::string& archive)
{
    fs::remove(archive);
    const auto start = WallClock::now();
    CFSFTransport transport;
    // Declared after the transport and so destroyed before it; the document is released by then.
    CTransportDocument document(91, kArchiveKindContainer, archive, kFormatKindNone);
    transport.RegisterArchive(&document);
    transport.OpenArchive(&document, kArchiveAccessReadWrite, kArchiveShareNone, true);
    transport.BeginUpdate(&document);
    for (const std::string& name : FilesOf(files)) transport.AddExternalFile(&document, files + "/" + name, nullptr);
    transport.EndUpdate(&document);
    transport.CloseArchive(&document);
    transport.ReleaseArchive(&document);
    return Seconds(start);
}

// The transfer client connected through the loopback master to one panel.
struct SClientBench : CHaldenTransportObserver {
    // The order of these members matters. The panel is built from the device path, and destruction
    // runs the other way, so the client goes before the master, and the master before the panel it
    // was given a pointer to.
    std::string device = MakeFolder("panel");
    std::string temp = MakeFolder("temp");
    CVirtualPanel panel{10002, 1, device};
    CLoopbackMaster master;
    CHaldenTransport client;
    SOnlineDevice target;
    std::atomic<int> ended{0};
    std::atomic<int> errors{0};

    SClientBench()
    {
        // The members so far have only been given paths; the folders have to exist before the
        // first transfer.
        fs::create_directories(device);
        fs::create_directories(temp);
        panel.SetBlockSize(kSendBlock);
        master.AddPanel(&panel);
        Threading::CMainDispatcher::Main().BindToCurrentThread();
        client.SetObserver(this);
        client.SetTempPath(temp);
        client.SetResponseTimeout(60);
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = master.Port();
        settings.ping = 0;
        // The steps run left to right and stop at the first failure: connect, open, wait until
        // online, ask for the devices, wait for the list. Each wait ends after ten seconds at
        // most. Going online needs both the client's own state and the observer callback.
        if (client.Connect(&settings) != S_OK || client.Open() != S_OK ||
            !client.Window().PumpUntil([this] { return client.IsOnline() && online; }, std::chrono::seconds(10)) ||
            client.RequestDevicesOnline() != S_OK ||
            !client.Window().PumpUntil([this] { return listed; }, std::chrono::seconds(10))) {
            std::fprintf(stderr, "no connection to the loopback master\n");
            std::exit(1);
        }
        // The one panel added above; at() throws if the list came back empty.
        target = client.GetDevices().at(0);
    }
    void OnConnectionOnline(std::uint16_t, std::uint16_t, bool, bool) override { online = true; }
    void OnDeviceListComplete() override { listed = true; }
    void OnTransferComplete() override { ++ended; }
    // A failure counts as an end too, so that Wait returns at once and does not sit out its ten
    // minutes. The errors counter is never reset and adds up over all transfers of this object.
    void OnTransferErrorText(int, const std::string& text) override
    {
        std::fprintf(stderr, "transfer error: %s\n", text.c_str());
        ++errors;
        ++ended;
    }
    // Pumps the client's window until a transfer has ended in either way. ended must be zeroed
    // before the transfer is started, or the count left by the previous one satisfies the wait
    // immediately.
    bool Wait()
    {
        return client.Window().PumpUntil([this] { return ended > 0; }, std::chrono::minutes(10));
    }
    double Send(const std::string& project)
    {
        // Clears the panel's copy before the clock starts, so every sample sends the project into
        // an empty place. The folder carries the name passed to SendProject below.
        fs::remove_all(device + "/ORVPanel");
        ended = 0;
        const auto start = WallClock::now();
        client.SendProject(&target, project, "", "ORVPanel");
        Wait();
        return Seconds(start);
    }
    // Fetches what an earlier Send left on the panel under ORVPanel, so a Send has to come first.
    // The old archive is removed outside the timed span.
    double Receive(const std::string& archive)
    {
        fs::remove(archive);
        ended = 0;
        const auto start = WallClock::now();
        client.ReceiveProject(&target, archive, "", "ORVPanel");
        Wait();
        return Seconds(start);
    }
    // Set by the callbacks and read by the waits in the constructor. Their initialisers run before
    // the constructor's body, so no callback can be overwritten.
    bool online = false;
    bool listed = false;
};

void RunSend(SClientBench& bench, const std::string& project, const char* label, std::chrono::microseconds delay,
             int rounds)
{
    // The setting stays on the master after this function; the receive part sets it back to zero
    // for itself.
    bench.master.SetDelay(delay);
    const std::string out = MakeFolder("bare");
    std::printf("\nsend, %s, %lld ms added per packet:\n", label, static_cast<long long>(delay.count() / 1000));
    CBenchRounds sides;
    const std::size_t ours = sides.AddSide("transfer client", [&] { return bench.Send(project); });
    const std::size_t bare = sides.AddSide("bare stop-and-wait copy", [&] { return BareSend(project, out, delay, true); });
    // The delay has no effect on this side, as the sleep sits inside the stop-and-wait branch. At
    // 10 ms its ratio therefore shows the full cost of waiting for every block.
    const std::size_t free = sides.AddSide("free-running copy", [&] { return BareSend(project, out, delay, false); });
    sides.Run(rounds);
    sides.PrintSide(ours, "s");
    sides.PrintSide(bare, "s");
    sides.PrintSide(free, "s");
    sides.PrintRatioAtMost(ours, bare, 1.5);
    sides.PrintRatio(ours, free, "(no goal)");
    // Shows the figures before the next long part starts, even when the output goes to a file or a
    // pipe.
    std::fflush(stdout);
    // Counts every failure since the bench was built, those of earlier calls included.
    if (bench.errors) std::printf("  (%d transfers failed)\n", bench.errors.load());
}

// --- smart selection ---

struct SSelection {
    // local and remote agree in name, size and time, entry by entry; tree has the same names
    // behind the ORVPanel/ prefix and no times.
    CTransferFileList local, remote, tree;
    SSelection()
    {
        for (int i = 0; i < 5000; ++i) {
            const std::string name = "File" + std::to_string(i) + (i % 2 ? ".xml" : ".bin");
            const std::uint32_t size = 1000 + static_cast<std::uint32_t>(i);
            local.push_back(std::make_unique<CTransferFileEntry>(name, size, 1, static_cast<std::uint32_t>(i)));
            remote.push_back(std::make_unique<CTransferFileEntry>(name, size, 1, static_cast<std::uint32_t>(i)));
            tree.push_back(std::make_unique<CTransferFileEntry>("ORVPanel/" + name, size));
        }
        // Only the time changes and the size stays equal, so a match by name and size alone would
        // miss this file. The other entries have times from 0 to 4999.
        local[2500]->m_timeLow = 99999;  // the one changed file
    }
};

// Built on the first call and shared by both selections from then on, so they must leave it as it
// is.
SSelection& Selection()
{
    static SSelection s;
    return s;
}

// The lists hold unique pointers and cannot be copied as a whole, so each entry is made anew from
// its name, size and time.
CTransferFileList Copy(const CTransferFileList& list)
{
    CTransferFileList out;
    for (const auto& e : list) out.push_back(std::make_unique<CTransferFileEntry>(e->m_name, e->m_size, e->m_timeHigh, e->m_timeLow));
    return out;
}

double OurSelection()
{
    // Every pass gets a copy of its own, made before the clock starts, so nothing done to this
    // list carries over to the next pass.
    CTransferFileList remote = Copy(Selection().remote);
    const auto start = CBenchThreadClock::now();
    STransferSelection out;
    CTransferSelection::SelectSmartChanges(Selection().local, remote, Selection().tree, "ORVPanel/", out);
    const double ms = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    // The data holds exactly one changed file; any other number means the time belongs to a wrong
    // result.
    if (out.sends.size() != 1) std::fprintf(stderr, "selection sent %zu\n", out.sends.size());
    return ms;
}

double HashSelection()
{
    const auto start = CBenchThreadClock::now();
    std::unordered_map<std::string, const CTransferFileEntry*> remote;
    // Building the map is part of the measured work. Lower-casing on both sides makes File1.xml
    // and file1.XML the same key, at the cost of 10,000 conversions a pass.
    for (const auto& e : Selection().remote) remote.emplace(CTransferFiles::Lower(e->m_name), e.get());
    std::vector<const CTransferFileEntry*> changed;
    for (const auto& e : Selection().local) {
        const auto found = remote.find(CTransferFiles::Lower(e->m_name));
        // A file counts as changed if the name is unknown or the size or time differs. The test
        // for end() has to come first, since the others follow the pointer. Here only File2500.bin
        // qualifies.
        if (found == remote.end() || found->second->m_size != e->m_size || found->second->FileTime() != e->FileTime())
            changed.push_back(e.get());
    }
    benchmark::DoNotOptimize(changed.data());
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

void BM_SmartSelection(benchmark::State& state)
{
    // Google Benchmark takes manual times in seconds, hence the division. Timing by hand keeps the
    // copying of the remote list out of the figure.
    for (auto _ : state) state.SetIterationTime(OurSelection() / 1e3);
}
BENCHMARK(BM_SmartSelection)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HashMapMatching(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(HashSelection() / 1e3);
}
BENCHMARK(BM_HashMapMatching)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // RVL_TRANSFER_BENCH=selection, send or receive runs that part alone.
    const char* only = std::getenv("RVL_TRANSFER_BENCH");
    // With the variable unset every part runs. With "send0" only the test for that exact name
    // succeeds, so the sends with added delay are skipped; an unknown name selects nothing.
    const auto runs = [only](const char* part) { return !only || std::strcmp(only, part) == 0; };
    if (runs("selection")) {
    std::printf("\nsmart selection, 1 changed file of 5,000:\n");
    CBenchRounds selection;
    const std::size_t ours = selection.AddSide("smart selection", OurSelection);
    const std::size_t hash = selection.AddSide("hash map of lower-cased names", HashSelection);
    selection.Run(15);
    selection.PrintSide(ours, "ms");
    selection.PrintSide(hash, "ms");
    selection.PrintRatioAtMost(ours, hash, 1.5);
    std::fflush(stdout);
    }
    // Leaves before any folder, project or connection is made when only the selection was wanted.
    if (!runs("send") && !runs("send0") && !runs("receive")) return 0;

    // Gone after the client (declared first, destroyed last).
    SRemoveFolders removeFolders;
    SClientBench bench;
    const std::string full = MakeFolder("project");
    MakeProject(full, 1000, 50u << 20);
    const std::string tenth = MakeFolder("project-tenth");
    MakeProject(tenth, 100, 5u << 20);
    // "send0": the send without added delay alone.
    if (runs("send") || runs("send0")) RunSend(bench, full, "1,000 files, 50 MB", std::chrono::microseconds(0), 3);
    if (runs("send")) {
        // A single round, as the waits dominate: 52,428,800 bytes in blocks of 2,000 are over
        // 26,000 answers, so the bare copy sleeps at least 26 s at 1 ms each. A tenth of the data
        // at 10 ms comes to about the same.
        RunSend(bench, full, "1,000 files, 50 MB", std::chrono::microseconds(1000), 1);
        RunSend(bench, tenth, "100 files, 5 MB", std::chrono::microseconds(10000), 1);
    }
    if (!runs("receive")) return 0;

    // Receive: 1,000 files of 10 KB on the panel.
    bench.master.SetDelay(std::chrono::microseconds(0));
    const std::string small = MakeFolder("receive-project");
    MakeProject(small, 1000, 10u << 20, true);
    bench.client.SetCompression(false);
    // Puts the files on the panel once. Both sides of the comparison below then fetch from this
    // copy, so it must stay untouched through the rounds.
    bench.Send(small);
    const std::string archive = MakeFolder("received") + ".ZU5";
    const std::string copies = MakeFolder("copies");
    const std::string peerArchive = MakeFolder("peer") + ".ZU5";
    std::printf("\nreceive, 1,000 files (10 MB) into a project file:\n");
    CBenchRounds receive;
    const std::size_t client = receive.AddSide("transfer client", [&] { return bench.Receive(archive); });
    std::vector<double> bareParts, archiveParts;
    // The two parts run one after the other because the archive is filled from the files that the
    // bare copy has just written. Each part is also recorded by itself for the breakdown below.
    const std::size_t peer = receive.AddSide("bare copy + CFSFTransport", [&] {
        const double bare = BareReceive(bench.device + "/ORVPanel", copies);
        const double archive = ArchiveAdd(copies, peerArchive);
        bareParts.push_back(bare);
        archiveParts.push_back(archive);
        return bare + archive;
    });
    receive.Run(7);
    receive.PrintSide(client, "s");
    receive.PrintSide(peer, "s");
    // The peer's two parts, each its median over the timed rounds (the first
    // run is the warm-up the rounds leave out).
    const auto median = [](const std::vector<double>& v) {
        // Fewer than two samples leave nothing after the first, so the result is 0. With eight
        // samples the last seven count.
        return v.size() < 2 ? 0.0 : CBenchRounds::SpreadOf({v.begin() + 1, v.end()}).median;
    };
    // Each median is taken by itself, so the two need not add up to the median printed for the
    // whole side.
    std::printf("    of which the bare copy %.3f s, CFSFTransport %.3f s\n", median(bareParts), median(archiveParts));
    receive.PrintRatioAtMost(client, peer, 1.3);
    return 0;
}
