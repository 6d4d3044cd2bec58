// panelsim: a controller for trying the program without hardware, and the
// peer of the communication tests. It listens on loopback TCP (the port
// the system chose is written to --port-file) and, with --serial, on a
// pseudo-terminal whose device path it prints. Devices that connect get
// dynamic device numbers, have their device information acknowledged, are
// pinged and blinked, may be challenged for an account and asked to
// encipher everything, and can be fed faults.
//
// One thread, one epoll loop. Commands come line by line on standard input
// (see Usage); every event goes to standard output and to --log.

#include "DeviceRole.h"
#include "LegacyBus.h"
#include "SimPacket.h"
#include "IRDevice.h"
#include "XModemBridge.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace PanelSim;

namespace {

// The text is kept in step by hand with ParseOptions and Command, which match the same words. The
// legacy options have their own text, kLegacyUsage, which --help prints after this one; an unknown
// option prints this one alone.
const char kUsage[] =
    "usage: panelsim [options]\n"
    "  --port-file FILE        listen on 127.0.0.1 at a port the system picks; write it to FILE\n"
    "  --port N                listen on 127.0.0.1:N instead (0: the system picks)\n"
    "  --serial                also serve a pseudo-terminal; its path is printed (\"serial PATH\")\n"
    "  --serial-file FILE      write that path to FILE\n"
    "  --system N              own system number (default 1)\n"
    "  --first-device N        first dynamic device number (default 10001)\n"
    "  --ping-ms N             ping every device this often (default 5000, 0 off)\n"
    "  --blink-ms N            blink this often (default 5000, 0 off)\n"
    "  --device N:NAME         a device reported online (repeatable)\n"
    "  --ir-device N           an IR device of the controller protocol (repeatable)\n"
    "  --ir-memory TOTAL:USED  its memory report (default 65536:0)\n"
    "  --ir-folder DIR         where it keeps the IR file sent to it\n"
    "  --auth md5|sha256       challenge every device for an account\n"
    "  --credentials FILE      the account: user on the first line, password on the second\n"
    "  --encrypt               demand that the device encipher everything after authentication\n"
    "  --auth-result FLAGS     send these result flags whatever the digest (e.g. 0x00C0)\n"
    "  faults: --no-ack  --delay MS  --close-after-bytes N  --close-after-packets N\n"
    "          --stall-after N  --garbage N  --oversize  --badsum\n"
    "  --script FILE           run commands at set times: lines \"<ms after start> <command>\"\n"
    "  --log FILE              append every event to FILE\n"
    "  --quiet                 no line per packet sent or received\n"
    "  --xmodem-device N:rx:PATH  a legacy device N that takes files with lrzsz's rx into PATH (repeatable)\n"
    "  --xmodem-device N:sx:PATH  a legacy device N that gives PATH with lrzsz's sx\n"
    "  --connect HOST:PORT     device role: connect panels to a controller there\n"
    "  --panels N              how many panels connect, each on its own link (default 1)\n"
    "commands on standard input: ping [N], blink, challenge, flagged N, garbage N, oversize, badsum,\n"
    "  truncated, pingpong N (N pings, each after the last answer), close, stall, silent, quit\n";

// What the command line asked for, filled by ParseOptions before anything is opened. For
// authResult and the closeAfter and stallAfter limits a negative value means not given, because 0
// is a usable setting for them.
struct SOptions {
    std::string portFile, serialFile, logFile, credentialsFile, scriptFile;
    int port = 0;
    std::string connect;  // device role: the controller to connect to
    int panels = 1;
    bool serial = false;
    std::uint16_t system = 1;
    std::uint16_t firstDevice = 10001;
    int pingMs = 5000, blinkMs = 5000;
    std::vector<std::pair<std::uint16_t, std::string>> devices;
    std::string auth;  // "", "md5", "sha256"
    bool encrypt = false;
    int authResult = -1;
    bool noAck = false;
    int delayMs = 0;
    long closeAfterBytes = -1, closeAfterPackets = -1, stallAfter = -1;
    int garbage = 0;
    bool oversize = false, badsum = false;
};

// The state of one connection, network or serial. A network link is destroyed by CloseLink, while
// the serial link's object lives on and serves one device after another, so a new field that
// belongs to the device rather than to the line needs its reset in CloseLink too.
struct SLink {
    int id = 0;
    int fd = -1;
    bool serial = false;
    // Bytes of an unfinished packet wait here between reads, so each link needs its own.
    CFramer framer;
    // SendChallenge keys it, and it is used for sending only once encrypted is set; ReadLink hands
    // it to the framer for every packet.
    CWrapperCipher cipher;
    bool encrypted = false;  // the device must wrap, and so does panelsim
    std::uint16_t device = 0;
    // Set when the device reports its own number with 0x0097, not when panelsim assigns one. Ping
    // and the pingpong command do nothing before that.
    bool deviceKnown = false;
    bool challenged = false;
    bool sha256 = false;
    std::uint8_t challenge[4] = {};
    // packetsSent counts only what passes through SendPacket, while bytesSent also includes the
    // raw bytes of the fault senders.
    long bytesSent = 0, packetsSent = 0, packetsReceived = 0;
    bool stalled = false;
    bool faultsSent = false;
    long pingpong = 0;  // pings still to send, one per answer
    std::int64_t pingpongStart = 0;
};

SOptions g_options;
SLegacyOptions g_legacyOptions;
std::unique_ptr<CLegacyBus> g_legacyBus;
std::vector<SXModemDeviceOption> g_xmodemDevices;
std::vector<std::unique_ptr<CXModemBridge>> g_xmodemBridges;
std::map<int, std::function<void()>> g_watched;  // other descriptors of the loop, by descriptor
std::string g_user, g_password;
std::FILE* g_log = nullptr;
// Each link sits behind its own pointer, so an SLink reference stays valid while other links come
// and go, and dies only when its own entry is erased.
std::map<int, std::unique_ptr<SLink>> g_links;  // by descriptor
int g_nextLinkId = 1;
std::uint16_t g_nextDevice = 10001;
// One counter for all links: with two devices connected, each sees gaps where the other's packets
// took numbers. It wraps from 65535 to 0.
std::uint16_t g_sequence = 0;
// Stops only the timed pings and blinks of the main loop; pings and blinks given as commands still
// go out.
bool g_silent = false;
bool g_quiet = false;  // no line per packet

// Microseconds of the steady clock, used to time a pingpong run. Only differences between two
// calls have a meaning.
std::int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
bool g_quit = false;
int g_epoll = -1;

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is formatted once into a fixed buffer and then written to both outputs, so they hold
// the same line, cut at 511 characters if it is longer. Each line is flushed at once, so a program
// reading the output through a pipe sees an event when it happens.
void Log(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (g_log) {
        std::fprintf(g_log, "%s\n", line);
        std::fflush(g_log);
    }
}

// For a network link this destroys the SLink, so the caller's reference is dead afterwards.
// Callers either return at once or look the descriptor up again with Alive. A serial link is only
// reset and stays in g_links.
void CloseLink(SLink& link, const char* why)
{
    Log("closed %d %s", link.id, why);
    epoll_ctl(g_epoll, EPOLL_CTL_DEL, link.fd, nullptr);
    if (!link.serial) {
        close(link.fd);
        g_links.erase(link.fd);
    } else {
        // The pseudo-terminal stays for the next device.
        link.encrypted = false;
        // Without this the next device on the line would never be challenged, since the 0x0097
        // case of Handle challenges only a link that has not been challenged yet.
        link.challenged = false;
        link.deviceKnown = false;
        link.stalled = false;
        // A fresh framer drops any half packet of the device that left, which would otherwise be
        // joined to the first bytes of the next one.
        link.framer = CFramer();
        // The descriptor was taken out of epoll above for both kinds of link, so the serial one
        // has to be registered again to be heard.
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = link.fd;
        epoll_ctl(g_epoll, EPOLL_CTL_ADD, link.fd, &event);
    }
}

// Writes raw bytes; false when the link was closed (a fault or a failure).
bool WriteRaw(SLink& link, const Bytes& bytes)
{
    // A stalled link swallows its output and reports success, so SendPacket still logs and counts
    // the packet although no byte leaves.
    if (link.stalled) return true;
    std::size_t count = bytes.size();
    bool closeAfter = false;
    // With a limit of 100, 90 bytes sent and 25 to write, 115 reaches the limit: 10 bytes go out
    // and the link closes in the middle of the packet. Hitting the limit exactly sends the whole
    // block and then closes.
    if (g_options.closeAfterBytes >= 0 && link.bytesSent + static_cast<long>(count) >= g_options.closeAfterBytes) {
        count = static_cast<std::size_t>(std::max(0L, g_options.closeAfterBytes - link.bytesSent));
        closeAfter = true;
    }
    std::size_t done = 0;
    // A write may take only part of the block, so the loop goes on from done until all of count is
    // out.
    while (done < count) {
        const ssize_t put = write(link.fd, bytes.data() + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The descriptor is non-blocking. When its buffer is full this waits up to 100 ms for
            // room and tries again, for as long as the peer does not read; no other link is served
            // in that time, as there is one thread.
            pollfd waiting{link.fd, POLLOUT, 0};
            poll(&waiting, 1, 100);
            continue;
        }
        CloseLink(link, "write-failed");
        return false;
    }
    link.bytesSent += static_cast<long>(done);
    if (closeAfter) {
        CloseLink(link, "fault-close-after-bytes");
        return false;
    }
    return true;
}

// The common way out for well-formed packets: number, delay, encode, wrap, write, count. False
// means that the link was closed, and for a network link freed, so the caller must not touch it
// again.
bool SendPacket(SLink& link, SPacket packet, bool keepSequence = false)
{
    // Acks pass keepSequence because they carry the number of the packet they answer; they do not
    // use up a number of g_sequence.
    if (!keepSequence) packet.sequence = ++g_sequence;
    // This sleeps in the only thread, so the delay holds up every link and timer, and adds up over
    // an answer of several packets.
    if (g_options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_options.delayMs));
    Bytes bytes = Encode(packet);
    // The packet is encoded first and then enclosed whole, so its own number and checksum are made
    // before the wrapping.
    if (link.encrypted) bytes = Wrap(bytes, link.cipher, g_options.system, 0);
    if (!g_quiet)
        Log("sent %d id=0x%04x seq=%u flags=0x%04x secure=%d", link.id, packet.message, packet.sequence, packet.flags,
        link.encrypted ? 1 : 0);
    if (!WriteRaw(link, bytes)) return false;
    ++link.packetsSent;
    // The check comes after the write, so with a limit of 3 the third packet still goes out
    // complete before the link closes.
    if (g_options.closeAfterPackets >= 0 && link.packetsSent >= g_options.closeAfterPackets) {
        CloseLink(link, "fault-close-after-packets");
        return false;
    }
    return true;
}

// The sender address is built as system, device, and a last field of 1. Device 0 stands for the
// controller itself; answers on behalf of another device overwrite from after this call.
SPacket FromController(std::uint16_t message, std::uint16_t flags = kFlagBuilt)
{
    SPacket packet;
    packet.flags = flags;
    packet.from = {g_options.system, 0, 1};
    packet.message = message;
    return packet;
}

// The random bytes bypass SendPacket: they get no sequence number, no wrapping and no delay, and
// do not count as a packet, but they do count toward the byte limit.
void SendGarbage(SLink& link, int count)
{
    Bytes bytes(static_cast<std::size_t>(count));
    RandomBytes(bytes.data(), bytes.size());
    Log("fault %d garbage=%d", link.id, count);
    WriteRaw(link, bytes);
}

// The nine bytes are written by hand instead of through Encode, and go out unwrapped even on an
// encrypted link.
void SendOversize(SLink& link)
{
    Log("fault %d oversize", link.id);
    WriteRaw(link, Bytes{2, 0xFF, 0xF0, 0x02, 0x00, 0, 0, 0, 0});
}

// Builds the same kind of packet as Ping and then spoils its last byte. It draws its own sequence
// number, since it goes around SendPacket, and stays unwrapped.
void SendBadSum(SLink& link)
{
    SPacket packet = FromController(0x0501);
    packet.sequence = ++g_sequence;
    Put16(packet.data, link.device);
    Put16(packet.data, g_options.system);
    Bytes bytes = Encode(packet);
    // XOR with a value other than zero changes the byte whatever it was: 0x10 becomes 0x4A, for
    // instance.
    bytes.back() ^= 0x5A;
    Log("fault %d badsum", link.id);
    WriteRaw(link, bytes);
}

// Only the first half of an encoded packet is written, rounded down: 21 bytes would become 10. The
// link stays open, so whatever is sent next follows directly on the cut packet.
void SendTruncated(SLink& link)
{
    SPacket packet = FromController(0x0501);
    Put16(packet.data, link.device);
    Put16(packet.data, g_options.system);
    Bytes bytes = Encode(packet);
    bytes.resize(bytes.size() / 2);
    Log("fault %d truncated", link.id);
    WriteRaw(link, bytes);
}

// Runs when a device asks for its number, before the answer to that request. The flag is raised
// first, so a repeated request on the same link does not bring the faults again.
void SendInitialFaults(SLink& link)
{
    if (link.faultsSent) return;
    link.faultsSent = true;
    if (g_options.garbage > 0) SendGarbage(link, g_options.garbage);
    if (g_options.oversize) SendOversize(link);
    if (g_options.badsum) SendBadSum(link);
}

// The ack echoes the sequence number of the received packet, by which the device can tell what is
// acknowledged. With --no-ack the packet is still handled as usual; only the ack is missing.
void Ack(SLink& link, const SPacket& received)
{
    if (g_options.noAck) {
        Log("withheld-ack %d seq=%u", link.id, received.sequence);
        return;
    }
    SPacket ack = FromController(0x0001, kFlagBuilt | kFlagAck);
    ack.sequence = received.sequence;
    SendPacket(link, ack, true);
}

// Builds the data of a 0x0097 packet for the controller (device 0) or for a device given with
// --device. The fields are read by position, so the order and width of each push matter.
Bytes DeviceInfoData(std::uint16_t device, const std::string& name)
{
    Bytes data;
    Put16(data, device);
    Put16(data, g_options.system);
    Put16(data, 0);           // flags
    data.push_back(0);        // object id
    data.push_back(0);        // parent id
    Put16(data, 0);           // manufacturer id
    Put16(data, device == 0 ? 0 : 1);
    data.insert(data.end(), 16, 0);  // serial number
    Put16(data, 0);           // firmware id
    // Each text ends with a zero byte and has no length in front, so an empty name still leaves
    // its terminator and the reader finds the next text.
    for (const std::string& text : {std::string("panelsim 1.0"), name, std::string("ORV Corp.")}) {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
    }
    data.push_back(3);  // address type without an address
    data.push_back(0);
    return data;
}

// Starts authentication: draws four random bytes, keys the cipher and sends them. The fields set
// here are what OnResponse later checks the answer against, so a new challenge makes the answer to
// an earlier one fail.
void SendChallenge(SLink& link, bool sha256)
{
    RandomBytes(link.challenge, 4);
    link.challenged = true;
    link.sha256 = sha256;
    // Both sides key the wrapper cipher at the challenge, whatever the verdict.
    const Bytes key = Digest(false, {Bytes(link.challenge, link.challenge + 4), Bytes(g_user.begin(), g_user.end()),
                                     Bytes(g_password.begin(), g_password.end())});
    link.cipher.Key(key.data(), key.size());
    SPacket packet = FromController(sha256 ? 0x0704 : 0x0701);
    packet.data.assign(link.challenge, link.challenge + 4);
    Log("challenge %d %s", link.id, sha256 ? "sha256" : "md5");
    SendPacket(link, packet);
}

// Computes the digest the device should have sent and compares it with the one in the packet, then
// reports the verdict with 0x0703. The sha256 argument comes from the message number of the
// response, not from the challenge.
void OnResponse(SLink& link, const SPacket& packet, bool sha256)
{
    if (!link.challenged) {
        Log("unasked-response %d", link.id);
        return;
    }
    const std::size_t digestSize = sha256 ? 32 : 16;
    const std::string user64 = Base64(g_user), password64 = Base64(g_password);
    const Bytes expected = Digest(sha256, {Bytes(link.challenge, link.challenge + 4),
                                           Bytes(user64.begin(), user64.end()),
                                           Bytes(password64.begin(), password64.end())});
    // The digest starts at the third data byte, so at least 18 bytes are needed for MD5 and 34 for
    // SHA-256. The size is tested first and keeps memcmp inside the data. A response of the other
    // kind than the one asked for counts as a mismatch.
    const bool match = packet.data.size() >= 2 + digestSize && sha256 == link.sha256 &&
                       std::memcmp(packet.data.data() + 2, expected.data(), digestSize) == 0;
    // A match gives 0x0001, or 0x0003 with --encrypt; a mismatch gives 0.
    std::uint16_t flags = match ? static_cast<std::uint16_t>(0x0001 | (g_options.encrypt ? 0x0002 : 0)) : 0;
    // A value from --auth-result replaces the verdict in both directions: with 0x00C0 even a
    // correct digest is answered with 0x00C0, and as its two lowest bits are clear, the link stays
    // plain.
    if (g_options.authResult >= 0) flags = static_cast<std::uint16_t>(g_options.authResult);
    Log("auth %d %s flags=0x%04x", link.id, match ? "match" : "mismatch", flags);
    SPacket result = FromController(0x0703);
    Put16(result.data, flags);
    SendPacket(link, result);
    // Both bits are needed, accepted and encipher. The switch comes after the result is sent, so
    // the device reads the first result in plain form and wrapping starts with the next packet.
    if ((flags & 0x0003) == 0x0003) link.encrypted = true;
}

// Sends the machine's local date and time to one link, whether or not its device number is known
// yet.
void Blink(SLink& link)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SPacket packet = FromController(0x0502);
    // The C library counts months from 0 and, below, years from 1900: in March 2024 tm_mon is 2
    // and goes out as 3, and tm_year is 124 and goes out as 2024.
    packet.data = {50, 0, static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
    Put16(packet.data, static_cast<std::uint16_t>(local.tm_year + 1900));
    packet.data.push_back(static_cast<std::uint8_t>(local.tm_hour));
    packet.data.push_back(static_cast<std::uint8_t>(local.tm_min));
    packet.data.push_back(static_cast<std::uint8_t>(local.tm_sec));
    packet.data.push_back(static_cast<std::uint8_t>(local.tm_wday));
    Put16(packet.data, 0);
    SendPacket(link, packet);
}

// The answer comes back as 0x0581 and is handled in Handle, which logs it or counts it toward a
// pingpong run.
void Ping(SLink& link)
{
    if (!link.deviceKnown) return;
    SPacket packet = FromController(0x0501);
    Put16(packet.data, link.device);
    Put16(packet.data, g_options.system);
    SendPacket(link, packet);
}

// A send may close (and so free) a network link: the handler checks by its
// descriptor whether the link is still there after each one.
bool Alive(int fd) { return g_links.count(fd) > 0; }

// How a legacy device behind the master answers the sender of a string
// or command to it: strings to device from the device, on the sender's link.
std::function<void(const Bytes&)> DeviceReply(int fd, const SPacket& packet)
{
    // The first two data bytes name the device the message was meant for, and the answer goes out
    // in its name; with shorter data the number is 0.
    const SAddress device = {g_options.system, packet.data.size() >= 2 ? Get16(packet.data.data()) : std::uint16_t(0), 1};
    const SAddress sender = packet.from;
    // The function may be called after Handle has returned, when the packet is gone and the link
    // may be too. It therefore holds copies of the addresses and the descriptor, and looks the
    // link up at each call.
    return [fd, device, sender](const Bytes& answer) {
        if (!Alive(fd)) return;
        SPacket reply = FromController(0x000B, kFlagBuilt | 0x0001);
        reply.from = device;
        reply.to = sender;
        // The asker's address stands in the data as well as in the header, here in the order
        // device, port, system.
        Put16(reply.data, sender.device);
        Put16(reply.data, sender.port);
        Put16(reply.data, sender.system);
        reply.data.push_back(1);
        Put16(reply.data, static_cast<std::uint16_t>(answer.size()));
        reply.data.insert(reply.data.end(), answer.begin(), answer.end());
        SendPacket(*g_links[fd], reply);
    };
}

// Takes one complete packet from ReadLink and answers it on the same link. Many of the sends can
// close the link, so after a failed or unchecked send the code leaves without using link again, or
// asks Alive first.
void Handle(SLink& link, const SPacket& packet)
{
    // Copied now, because link.fd cannot be read any more once a send has freed the link.
    const int fd = link.fd;
    ++link.packetsReceived;
    if (!g_quiet)
        Log("recv %d id=0x%04x seq=%u flags=0x%04x secure=%d from=%u", link.id, packet.message, packet.sequence,
        packet.flags, packet.secure ? 1 : 0, packet.from.device);
    // This is only logged; a plain packet on an encrypted link is still handled like any other.
    if (link.encrypted && !packet.secure) Log("plain-after-encrypt %d id=0x%04x", link.id, packet.message);
    // The packet that reaches the limit is logged but gets neither ack nor answer: with
    // --stall-after 3, two packets are served and the third meets silence. The connection stays
    // open.
    if (g_options.stallAfter >= 0 && link.packetsReceived >= g_options.stallAfter) {
        Log("stall %d", link.id);
        link.stalled = true;
        return;
    }
    // The ack goes out before the message is handled, so the device sees it ahead of any answer.
    if (packet.flags & kFlagAckRequired) Ack(link, packet);
    if (!Alive(fd)) return;
    switch (packet.message) {
    case 0x0584: g_legacyBus->OnMasterPassThru(packet); break;
    case 0x000B: g_legacyBus->OnMasterString(packet, DeviceReply(fd, packet)); break;
    case 0x000C: g_legacyBus->OnMasterCommand(packet, DeviceReply(fd, packet)); break;
    case 0x0001: Log("ack-recv %d seq=%u", link.id, packet.sequence); break;
    case 0x0583: {
        SendInitialFaults(link);
        // The faults may have used up the byte limit and closed the link, in which case there is
        // nobody to give a number to.
        if (!Alive(fd) || link.stalled) return;
        // The number is used up even if the answer does not get through. After 65535 the 16-bit
        // counter wraps to 0, which is not handed out; that request only leaves a log line.
        const std::uint16_t device = g_nextDevice++;
        if (device == 0) {
            Log("no-free-numbers");
            break;
        }
        link.device = device;
        SPacket answer = FromController(0x0503);
        // The assignment goes out with an all-zero sender instead of the controller's address that
        // FromController filled in.
        answer.from = {0, 0, 0};
        Put16(answer.data, device);
        Put16(answer.data, g_options.system);
        Log("assign %d device=%u", link.id, device);
        SendPacket(link, answer);
        break;
    }
    case 0x0097:
        // The device's own word replaces the number assigned before, so a device with a fixed
        // number that never asked for one becomes known here as well. Data that is too short
        // leaves the number as it was.
        if (packet.data.size() >= 2) {
            link.device = Get16(packet.data.data());
            link.deviceKnown = true;
        }
        // Devices may report themselves more than once; challenged stays set after the first time,
        // so authentication is started here only once per connection.
        if (!g_options.auth.empty() && !link.challenged) SendChallenge(link, g_options.auth == "sha256");
        break;
    case 0x0702: OnResponse(link, packet, false); break;
    case 0x0705: OnResponse(link, packet, true); break;
    case 0x0581:
        // The command has sent the first ping already. With pingpong at 3, the answers bring it to
        // 2 and 1, each sending another ping, and then to 0, which logs the time: three pings in
        // all. An answer to a timed ping is counted too.
        if (link.pingpong > 0) {
            if (--link.pingpong == 0)
                Log("pingpong-done %d us=%lld", link.id, static_cast<long long>(NowUs() - link.pingpongStart));
            else
                Ping(link);
        } else {
            Log("pong %d", link.id);
        }
        break;
    case 0x0103: {
        // The list starts with the controller itself as device 0, goes on with the --device
        // entries in their order on the command line, and is closed by 0x0109. A failed send ends
        // it at once, as link may be gone.
        SPacket own = FromController(0x0097, kFlagBuilt | 0x0002);
        own.data = DeviceInfoData(0, "VHM");
        if (!SendPacket(link, own)) return;
        for (const auto& [device, name] : g_options.devices) {
            SPacket info = FromController(0x0097, kFlagBuilt | 0x0002);
            info.from = {g_options.system, device, 1};
            info.data = DeviceInfoData(device, name);
            if (!SendPacket(link, info)) return;
        }
        SendPacket(link, FromController(0x0109));
        break;
    }
    case 0x0204:
        // The IR code hands back a list of answers, possibly empty, and they are sent in its order
        // until one fails.
        for (SPacket& answer : HandleIRDevicePacket(packet, g_options.system))
            if (!SendPacket(link, answer)) return;
        break;
    case 0x0017: {
        // A request without a number is treated as one for device 0.
        const std::uint16_t wanted = packet.data.size() >= 2 ? Get16(packet.data.data()) : 0;
        if (IsIRDevice(wanted)) {
            SPacket info = FromController(0x0097, kFlagBuilt | 0x0002);
            info.from = {g_options.system, wanted, 1};
            info.data = IRDeviceInfoData(wanted, g_options.system);
            if (!SendPacket(link, info)) return;
        }
        for (const auto& [device, name] : g_options.devices)
            if (device == wanted) {
                SPacket info = FromController(0x0097, kFlagBuilt | 0x0002);
                info.from = {g_options.system, device, 1};
                info.data = DeviceInfoData(device, name);
                if (!SendPacket(link, info)) return;
            }
        // The closing packet is sent whether or not a device matched, so a request for an unknown
        // number gets this packet as its only answer.
        SPacket end = FromController(0x0098);
        Put16(end.data, 0);
        Put16(end.data, g_options.system);
        SendPacket(link, end);
        break;
    }
    case 0x0107: {
        SPacket code = FromController(0x0213);
        code.to = {g_options.system, packet.from.device, 1};
        Put16(code.data, 0x0107);
        code.data.push_back(1);
        SendPacket(link, code);
        break;
    }
    case 0x0097 + 0x0100: break;
    default: break;
    }
}

// Called when epoll reports the descriptor readable. Reads what is there, cuts it into packets and
// handles each before reading on. The link may be gone on return.
void ReadLink(SLink& link)
{
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = read(link.fd, buffer, sizeof buffer);
        if (got > 0) {
            // Input of a stalled link is still read and thrown away. Left unread, it would make
            // the level-triggered epoll report the descriptor again and again.
            if (link.stalled) continue;
            // In this mode the serial line carries the legacy bus, so its bytes go to the bus as
            // they come and never reach the framer.
            if (link.serial && g_legacyOptions.legacyLine) {
                g_legacyBus->FeedLine(buffer, static_cast<std::size_t>(got));
                continue;
            }
            link.framer.Feed(buffer, static_cast<std::size_t>(got));
            SPacket packet;
            // Kept outside the link, because Handle may free it; the loop condition asks g_links
            // first and touches link.framer only if the entry is still there.
            const int fd = link.fd;
            while (g_links.count(fd) && link.framer.Next(&packet, link.cipher)) {
                Handle(link, packet);
                if (!g_links.count(fd) || link.fd != fd) return;
            }
            if (!g_links.count(fd)) return;
            const bool more = got == static_cast<ssize_t>(sizeof buffer);
            // The framer skips bad input and counts it. The counts are logged once per read and
            // cleared, so each log line shows what was new. Garbage alone does not cause a line.
            if (link.framer.badSums || link.framer.oversize || link.framer.undecipherable) {
                Log("bad %d sums=%u oversize=%u undecipherable=%u garbage=%u", link.id, link.framer.badSums,
                    link.framer.oversize, link.framer.undecipherable, link.framer.garbage);
                link.framer.badSums = link.framer.oversize = link.framer.undecipherable = 0;
            }
            // A short read took all there was; the loop asks again only
            // after a full one (epoll reports anything left).
            if (!more) return;
            continue;
        }
        // Nothing more to read now, or a signal came in between; if data is left, epoll reports
        // the descriptor again.
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got < 0 && link.serial && errno == EIO) return;  // no device on the line now
        // A read of 0 bytes is the orderly end of a connection.
        CloseLink(link, got == 0 ? "peer-closed" : "read-failed");
        return;
    }
}

// The link takes over the descriptor. Its id is separate because the system reuses descriptor
// numbers, while an id in the log stands for one link for the whole run.
void AddLink(int fd, bool serial)
{
    auto link = std::make_unique<SLink>();
    link->id = g_nextLinkId++;
    link->fd = fd;
    link->serial = serial;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(g_epoll, EPOLL_CTL_ADD, fd, &event);
    Log("%s %d", serial ? "line" : "accept", link->id);
    g_links[fd] = std::move(link);
}

void ForEachLink(void (*action)(SLink&))
{
    // The descriptors are copied first, because an action may close its link and erase the entry
    // the map's iterator stands on. Each is looked up again before its turn.
    std::vector<int> fds;
    for (auto& [fd, link] : g_links) fds.push_back(fd);
    for (int fd : fds)
        if (g_links.count(fd)) action(*g_links[fd]);
}

// Runs one line from standard input or the script: link commands on every open link, then the
// commands for the whole program.
void Command(const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    long number = 0;
    // A missing or unreadable number leaves 0, which each command replaces with its own default:
    // "garbage" alone sends 64 bytes, "garbage 10" sends 10.
    words >> verb >> number;
    std::vector<int> fds;
    for (auto& [fd, link] : g_links) fds.push_back(fd);
    for (int fd : fds) {
        if (!g_links.count(fd)) continue;
        SLink& link = *g_links[fd];
        if (verb == "ping")
            for (long k = 0; k < (number > 0 ? number : 1); ++k) Ping(link);
        else if (verb == "blink") Blink(link);
        else if (verb == "challenge") SendChallenge(link, g_options.auth == "sha256");
        else if (verb == "garbage") SendGarbage(link, static_cast<int>(number > 0 ? number : 64));
        else if (verb == "oversize") SendOversize(link);
        else if (verb == "badsum") SendBadSum(link);
        else if (verb == "truncated") SendTruncated(link);
        else if (verb == "stall") link.stalled = true;
        else if (verb == "pingpong" && link.deviceKnown) {
            // The counter is set before the first ping goes out, and Handle counts it down with
            // each answer. Links whose device is not known yet are passed over.
            link.pingpong = number > 0 ? number : 1;
            link.pingpongStart = NowUs();
            Ping(link);
        }
        else if (verb == "close") CloseLink(link, "command");
        else if (verb == "flagged") {
            for (long k = 0; k < (number > 0 ? number : 1); ++k) {
                // These packets ask for an ack, and go to the device's own number, so the device
                // must have reported or been given one for the address to be useful.
                SPacket request = FromController(0x0017, kFlagBuilt | kFlagAckRequired);
                request.to = {g_options.system, link.device, 0};
                Put16(request.data, link.device);
                Put16(request.data, g_options.system);
                // The loop must stop on a failed send, since link may no longer exist for the next
                // round.
                if (!SendPacket(link, request)) break;
            }
        }
    }
    if (verb == "silent") g_silent = true;
    // The main loop tests this only at its next turn, so commands that came in the same read are
    // still carried out.
    if (verb == "quit") g_quit = true;
    // Logged for each command, including an unknown word or one given with no link open, so a
    // controlling program can wait for this line.
    Log("done %s", verb.c_str());
}

// Appends the file's lines; false only when it cannot be opened. A carriage return at the end is
// dropped, so files with Windows line ends read the same. Empty lines are kept, because the
// credentials go by line position.
bool ReadFileLines(const std::string& path, std::vector<std::string>* lines)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

// False makes main end with status 2; a missing value and --help end the program from here
// directly. Checks that involve several options come after the loop, so the order on the command
// line does not matter.
bool ParseOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The IR parser calls back through a function without captures, so what that function
        // needs travels in this tuple. It holds a pointer to i, so taking a value moves this
        // loop's index too.
        std::tuple<int*, int, char**> irArgs{&i, argc, argv};
        // Taking a value advances i, so the loop does not read the value as the next option.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "panelsim: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port-file") g_options.portFile = value("--port-file");
        else if (arg == "--port") g_options.port = std::atoi(value("--port"));
        else if (arg == "--serial") g_options.serial = true;
        else if (arg == "--serial-file") g_options.serialFile = value("--serial-file");
        else if (arg == "--system") g_options.system = static_cast<std::uint16_t>(std::atoi(value("--system")));
        else if (arg == "--first-device")
            g_options.firstDevice = static_cast<std::uint16_t>(std::atoi(value("--first-device")));
        else if (arg == "--ping-ms") g_options.pingMs = std::atoi(value("--ping-ms"));
        else if (arg == "--blink-ms") g_options.blinkMs = std::atoi(value("--blink-ms"));
        else if (ParseIRDeviceOption(arg, [](void* at) -> const char* {
                     auto& [index, count, args] = *static_cast<std::tuple<int*, int, char**>*>(at);
                     if (*index + 1 >= count) {
                         std::fprintf(stderr, "panelsim: an IR option needs a value\n");
                         std::exit(2);
                     }
                     return args[++*index];
                 }, &irArgs)) {
        } else if (arg == "--device") {
            const std::string entry = value("--device");
            const std::size_t colon = entry.find(':');
            // The conversion stops at the first character that is no digit: "10002:Lamp" gives
            // 10002 and the name Lamp, and "10002" alone gets the name device.
            g_options.devices.emplace_back(static_cast<std::uint16_t>(std::atoi(entry.c_str())),
                                           colon == std::string::npos ? "device" : entry.substr(colon + 1));
        } else if (arg == "--auth") g_options.auth = value("--auth");
        else if (arg == "--credentials") g_options.credentialsFile = value("--credentials");
        else if (arg == "--encrypt") g_options.encrypt = true;
        else if (arg == "--auth-result") g_options.authResult = static_cast<int>(std::strtol(value("--auth-result"), nullptr, 0));
        else if (arg == "--no-ack") g_options.noAck = true;
        else if (arg == "--delay") g_options.delayMs = std::atoi(value("--delay"));
        else if (arg == "--close-after-bytes") g_options.closeAfterBytes = std::atol(value("--close-after-bytes"));
        else if (arg == "--close-after-packets") g_options.closeAfterPackets = std::atol(value("--close-after-packets"));
        else if (arg == "--stall-after") g_options.stallAfter = std::atol(value("--stall-after"));
        else if (arg == "--garbage") g_options.garbage = std::atoi(value("--garbage"));
        else if (arg == "--oversize") g_options.oversize = true;
        else if (arg == "--badsum") g_options.badsum = true;
        else if (arg == "--log") g_options.logFile = value("--log");
        else if (arg == "--quiet") g_quiet = true;
        else if (arg == "--connect") g_options.connect = value("--connect");
        else if (arg == "--panels") g_options.panels = std::atoi(value("--panels"));
        else if (arg == "--script") g_options.scriptFile = value("--script");
        else if (arg == "--xmodem-device") {
            SXModemDeviceOption device;
            std::string error;
            // The entry is checked while parsing; the bridge and its terminal are opened later in
            // main.
            if (!ParseXModemDevice(value("--xmodem-device"), &device, &error)) {
                std::fprintf(stderr, "panelsim: %s\n", error.c_str());
                return false;
            }
            g_xmodemDevices.push_back(device);
        }
        else if (ParseLegacyOption(argc, argv, i, g_legacyOptions)) continue;
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kLegacyUsage, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "panelsim: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    if (g_options.auth != "" && g_options.auth != "md5" && g_options.auth != "sha256") {
        std::fprintf(stderr, "panelsim: --auth takes md5 or sha256\n");
        return false;
    }
    if (!g_options.auth.empty()) {
        // The account comes from a file only: a command line is visible to
        // every user of the machine.
        std::vector<std::string> lines;
        // The file must hold at least one line; a missing second line means an empty password.
        if (g_options.credentialsFile.empty() || !ReadFileLines(g_options.credentialsFile, &lines) || lines.empty()) {
            std::fprintf(stderr, "panelsim: --auth needs --credentials FILE (user, then password)\n");
            return false;
        }
        g_user = lines[0];
        g_password = lines.size() > 1 ? lines[1] : "";
    }
    return true;
}

// Returns a listening, non-blocking socket that only programs on this machine can reach, or -1.
int OpenListener()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int reuse = 1;
    // Allows a fixed port to be bound again right after a run, while old connections on it are
    // still timing out in the system.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(g_options.port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    // With port 0 the system picks the port at bind, so the real number has to be asked for before
    // it can be reported.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    if (!g_options.portFile.empty()) {
        // The number is written under another name and then renamed, so a program waiting for the
        // file never finds it empty or half written. As listen was called before, it can connect
        // as soon as the file is there.
        const std::string temporary = g_options.portFile + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "w");
        if (out) {
            std::fprintf(out, "%d\n", port);
            std::fclose(out);
            std::rename(temporary.c_str(), g_options.portFile.c_str());
        }
    }
    Log("listen %d", port);
    return fd;
}

// Returns the master side, which becomes the serial link, and gives the slave side in slaveKeep.
// If the slave cannot be opened, slaveKeep holds -1 and the terminal is used all the same.
int OpenPseudoTerminal(int* slaveKeep)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const char* name = ptsname(master);
    if (!name) return -1;
    const std::string path = name;
    // panelsim holds the line open itself, so that a device may come and go.
    *slaveKeep = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (*slaveKeep >= 0) {
        termios settings;
        if (tcgetattr(*slaveKeep, &settings) == 0) {
            // Raw mode turns off echo, line editing and the translation of line ends, any of which
            // would change the binary packets or send them back.
            cfmakeraw(&settings);
            tcsetattr(*slaveKeep, TCSANOW, &settings);
        }
    }
    // The path is published only after the mode is set, so a device that waits for the file opens
    // a line that is already raw.
    if (!g_options.serialFile.empty()) {
        const std::string temporary = g_options.serialFile + ".tmp";
        std::FILE* out = std::fopen(temporary.c_str(), "w");
        if (out) {
            std::fprintf(out, "%s\n", path.c_str());
            std::fclose(out);
            std::rename(temporary.c_str(), g_options.serialFile.c_str());
        }
    }
    Log("serial %s", path.c_str());
    return master;
}

// The clock of the timers and the script. It is steady, so setting the system time does not bring
// a ping early or late.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The entry for code outside this file, as Log itself is local to it. The text is formatted here
// and passed on as an argument of "%s", so a percent sign in it is not read as a format again.
void PanelSim::LogLegacy(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Log("%s", line);
}

int main(int argc, char** argv)
{
    // Writing to a connection that the peer has closed would otherwise end the program by signal;
    // now write fails and WriteRaw closes just that link.
    signal(SIGPIPE, SIG_IGN);
    if (!ParseOptions(argc, argv)) return 2;
    // The device role runs instead of the controller: nothing below, neither listener nor bus nor
    // command input, is set up for it.
    if (!g_options.connect.empty()) return PanelSim::RunDeviceRole(g_options.connect, std::max(1, g_options.panels));
    g_nextDevice = g_options.firstDevice;
    g_legacyBus = std::make_unique<CLegacyBus>(g_legacyOptions);
    if (!g_options.logFile.empty()) g_log = std::fopen(g_options.logFile.c_str(), "a");
    // It must exist before the listener, the bridges and the links, which register their
    // descriptors with it.
    g_epoll = epoll_create1(EPOLL_CLOEXEC);
    const int listener = OpenListener();
    if (listener < 0) {
        std::fprintf(stderr, "panelsim: cannot listen: %s\n", std::strerror(errno));
        return 1;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(g_epoll, EPOLL_CTL_ADD, listener, &event);
    event.data.fd = STDIN_FILENO;
    // Epoll refuses some kinds of standard input, regular files among them. The program then runs
    // without typed commands and is driven by the script or by signals.
    const bool commands = epoll_ctl(g_epoll, EPOLL_CTL_ADD, STDIN_FILENO, &event) == 0;
    // Lets a bridge have its descriptors served by this loop. The loop finds the function to call
    // in g_watched, so epoll and the map must be changed together.
    const SDescriptorWatch watch{
        [](int fd, std::function<void()> onReady) {
            g_watched[fd] = std::move(onReady);
            epoll_event watched{};
            watched.events = EPOLLIN;
            watched.data.fd = fd;
            epoll_ctl(g_epoll, EPOLL_CTL_ADD, fd, &watched);
        },
        [](int fd) {
            epoll_ctl(g_epoll, EPOLL_CTL_DEL, fd, nullptr);
            g_watched.erase(fd);
        }};
    for (const SXModemDeviceOption& device : g_xmodemDevices) {
        auto bridge = std::make_unique<CXModemBridge>(device, g_legacyOptions.lineRate, watch);
        if (!bridge->Open()) {
            std::fprintf(stderr, "panelsim: no pseudo-terminal for device %u: %s\n", device.number, std::strerror(errno));
            return 1;
        }
        // The bus gets a plain pointer; g_xmodemBridges owns the bridge. Moving the unique_ptr
        // into the vector does not move the object, so the pointer stays good.
        g_legacyBus->AddPeer(device.number, bridge.get());
        g_xmodemBridges.push_back(std::move(bridge));
    }
    int slaveKeep = -1;
    if (g_options.serial) {
        const int master = OpenPseudoTerminal(&slaveKeep);
        if (master < 0) {
            std::fprintf(stderr, "panelsim: no pseudo-terminal: %s\n", std::strerror(errno));
            return 1;
        }
        AddLink(master, true);
        // What the legacy bus answers goes out on the terminal as raw bytes, without packet
        // framing.
        if (g_legacyOptions.legacyLine)
            g_legacyBus->SetLineOutput([master](const Bytes& bytes) {
                if (g_links.count(master)) WriteRaw(*g_links[master], bytes);
            });
    }
    // The script's commands by their time after the start.
    std::vector<std::pair<std::int64_t, std::string>> script;
    if (!g_options.scriptFile.empty()) {
        std::vector<std::string> lines;
        if (!ReadFileLines(g_options.scriptFile, &lines)) {
            std::fprintf(stderr, "panelsim: cannot read the script %s\n", g_options.scriptFile.c_str());
            return 2;
        }
        const std::int64_t start = NowMs();
        for (const std::string& line : lines) {
            std::istringstream words(line);
            long long at = 0;
            std::string command;
            // A line "1500 ping 3" runs "ping 3" 1500 ms after the start. Empty lines, lines
            // beginning with #, and lines without a time or a command are passed over silently.
            if (line.empty() || line[0] == '#' || !(words >> at) || !std::getline(words >> std::ws, command)) continue;
            script.emplace_back(start + at, command);
        }
        // The file need not be in order of time; commands with the same time keep their order in
        // the file.
        std::stable_sort(script.begin(), script.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::size_t nextScript = 0;
    // A value of -1 means that the timer is off; the first ping comes one full interval after the
    // start.
    std::int64_t nextPing = g_options.pingMs > 0 ? NowMs() + g_options.pingMs : -1;
    std::int64_t nextBlink = g_options.blinkMs > 0 ? NowMs() + g_options.blinkMs : -1;
    std::string input;
    while (!g_quit) {
        std::int64_t wait = -1;
        const std::int64_t now = NowMs();
        const std::int64_t scriptDue = nextScript < script.size() ? script[nextScript].first : -1;
        // Finds the time to the nearest event. At 1000, with the ping due at 6000, the blink at
        // 4000 and a script line at 1500, wait goes 5000, 3000, 500. Something overdue gives 0,
        // and if nothing is planned it stays -1 and epoll waits without limit.
        for (std::int64_t due : {nextPing, nextBlink, scriptDue})
            if (due >= 0) wait = wait < 0 ? std::max<std::int64_t>(0, due - now) : std::min(wait, std::max<std::int64_t>(0, due - now));
        epoll_event events[16];
        const int ready = epoll_wait(g_epoll, events, 16, static_cast<int>(wait));
        for (int k = 0; k < ready; ++k) {
            // An earlier event of the same batch may have closed the link that a later one names.
            // Each descriptor is therefore looked up at its turn, and one that is no longer known
            // is ignored.
            const int fd = events[k].data.fd;
            if (fd == listener) {
                const int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (client >= 0) {
                    int noDelay = 1;
                    // Small packets leave at once instead of being held back to be joined with
                    // later ones, which would distort the times a pingpong run measures.
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
                    AddLink(client, false);
                }
            } else if (fd == STDIN_FILENO && commands) {
                char chunk[512];
                const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
                // At the end of input the descriptor is taken off the loop, since epoll would keep
                // reporting it; the program goes on without typed commands.
                if (got <= 0) {
                    epoll_ctl(g_epoll, EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
                    continue;
                }
                // A read may end in the middle of a line, so the rest waits in input until its
                // line end arrives.
                input.append(chunk, static_cast<std::size_t>(got));
                std::size_t end;
                while ((end = input.find('\n')) != std::string::npos) {
                    Command(input.substr(0, end));
                    input.erase(0, end + 1);
                }
            } else if (g_links.count(fd)) {
                ReadLink(*g_links[fd]);
            } else if (g_watched.count(fd)) {
                const std::function<void()> onReady = g_watched[fd];  // it may take itself off the list
                onReady();
            }
        }
        // The time is read again because serving the events may have taken long. All script
        // commands due by then run now, in order.
        const std::int64_t after = NowMs();
        while (nextScript < script.size() && after >= script[nextScript].first) Command(script[nextScript++].second);
        if (nextPing >= 0 && after >= nextPing) {
            if (!g_silent) ForEachLink(Ping);
            // Counted from now and not from the planned time: a ping due at 5000 but sent at 5012
            // is followed by one at 10012. After a long hold-up the missed pings are not made up.
            nextPing = after + g_options.pingMs;
        }
        if (nextBlink >= 0 && after >= nextBlink) {
            if (!g_silent) ForEachLink(Blink);
            nextBlink = after + g_options.blinkMs;
        }
    }
    Log("quit");
    // Done here and not left to the end of the program: globals are destroyed in reverse order of
    // definition, so g_watched, which the bridges' watch functions use, would be gone before them.
    g_xmodemBridges.clear();  // their programs are stopped
    if (slaveKeep >= 0) close(slaveKeep);
    return 0;
}
