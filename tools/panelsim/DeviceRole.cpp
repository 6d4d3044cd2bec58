/*
 * Connects a number of simulated panels to one controller over TCP and serves them all from a
 * single poll loop. RunDeviceRole opens every link first and sends a request for a dynamic number
 * on each; the loop then moves a panel on by the packets its own framer yields. The first number
 * response fills in the panel's device and system, which later packets carry as their sender.
 * Until then a panel's device is 0 and its pings go unanswered. The role ends on standard input or
 * when a link closes.
 */
#include "DeviceRole.h"

#include "SimPacket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace PanelSim {

namespace {

constexpr std::uint16_t kRequestDynamic = 0x0583;
constexpr std::uint16_t kDynamicResponse = 0x0503;
constexpr std::uint16_t kDeviceInfo = 0x0097;
constexpr std::uint16_t kRequestingPing = 0x0501;
constexpr std::uint16_t kPingResponse = 0x0581;

// One panel's link and identity. A device of 0 means no number has been assigned yet. Each panel
// has its own framer so that a packet split over several reads is not mixed with bytes from
// another link.
struct SPanel {
    int fd = -1;
    std::uint16_t device = 0;
    std::uint16_t system = 0;
    CFramer framer;
};

void Send(SPanel& panel, std::uint16_t message, const Bytes& data, std::uint16_t toSystem)
{
    SPacket packet;
    packet.flags = kFlagBuilt;
    packet.to = {toSystem, 0, 0};
    packet.from = {panel.system, panel.device, 1};
    // The sequence counter is shared by all panels, so numbers rise across links rather than per
    // link, and wrap from 65535 to 0.
    static std::uint16_t sequence = 1;
    packet.sequence = sequence++;
    packet.message = message;
    packet.data = data;
    const Bytes bytes = Encode(packet);
    // MSG_NOSIGNAL keeps a closed link from ending the process with SIGPIPE. The result is
    // dropped; the loop learns of a lost link from recv.
    [[maybe_unused]] const ssize_t n = send(panel.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Builds a 30-byte fixed part followed by three zero-terminated texts and two closing bytes. The
// panel's device and system must already be set, so this runs only after the number response.
Bytes DeviceInfoData(const SPanel& panel, int index)
{
    Bytes data;
    Put16(data, panel.device);
    Put16(data, panel.system);
    Put16(data, 0);  // flags
    data.push_back(0);  // object id
    data.push_back(0);  // parent id
    Put16(data, 1);      // manufacturer id
    Put16(data, 0x0101); // device id
    char serial[17] = {};
    std::snprintf(serial, sizeof serial, "SIM%05d", index);
    // The serial field is 16 bytes whatever the text's length: index 3 gives "SIM00003" and eight
    // zero bytes from the cleared array.
    data.insert(data.end(), serial, serial + 16);
    Put16(data, 1);  // firmware id
    const std::string name = "panelsim panel " + std::to_string(index);
    for (const std::string& text : {std::string("panelsim 1.0"), name, std::string("ORV Corp.")}) {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
    }
    data.push_back(0);  // no extended address
    data.push_back(0);
    return data;
}

// Takes "address:port" with a numeric IPv4 address; inet_pton resolves no host names. The port is
// what follows the last colon.
bool Connect(const std::string& hostPort, int* fd)
{
    const std::size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(hostPort.c_str() + colon + 1)));
    if (inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &to.sin_addr) != 1) return false;
    *fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return *fd >= 0 && connect(*fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

}  // namespace

int RunDeviceRole(const std::string& hostPort, int count)
{
    std::vector<SPanel> panels(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (!Connect(hostPort, &panels[i].fd)) {
            std::fprintf(stderr, "panelsim: cannot connect to %s\n", hostPort.c_str());
            return 1;
        }
        Send(panels[i], kRequestDynamic, Bytes(32, 0), 0);
    }
    std::printf("connected %d\n", count);
    std::fflush(stdout);
    const CWrapperCipher none;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (SPanel& panel : panels) fds.push_back({panel.fd, POLLIN, 0});
        // A poll that fails, for example when a signal interrupts it, is simply tried again.
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) {
            char line[256];
            const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
            if (n <= 0 || std::strncmp(line, "quit", 4) == 0) break;
        }
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // Entry 0 is standard input, so panel i sits at i + 1. POLLHUP counts too, so that
            // recv reports the end of the link.
            if (!(fds[i + 1].revents & (POLLIN | POLLHUP))) continue;
            SPanel& panel = panels[i];
            std::uint8_t buffer[4096];
            const ssize_t n = recv(panel.fd, buffer, sizeof buffer, 0);
            if (n <= 0) return 0;  // the controller went away
            panel.framer.Feed(buffer, static_cast<std::size_t>(n));
            SPacket packet;
            // One read may complete several packets or none, so the framer is drained before the
            // next panel's turn.
            while (panel.framer.Next(&packet, none)) {
                // Testing for device 0 makes the first response count and ignores a repeated one,
                // so a panel never changes its number.
                if (packet.message == kDynamicResponse && packet.data.size() >= 4 && panel.device == 0) {
                    panel.device = Get16(packet.data.data());
                    panel.system = Get16(packet.data.data() + 2);
                    Send(panel, kDeviceInfo, DeviceInfoData(panel, static_cast<int>(i)), 0);
                    std::printf("panel %zu device %u\n", i, panel.device);
                    std::fflush(stdout);
                } else if (packet.message == kRequestingPing && panel.device != 0) {
                    // Device and system, then the same manufacturer and device ids as in the
                    // device information, then zeros up to 14 bytes.
                    Bytes data;
                    Put16(data, panel.device);
                    Put16(data, panel.system);
                    Put16(data, 1);
                    Put16(data, 0x0101);
                    data.push_back(0);
                    data.push_back(0);
                    while (data.size() < 14) data.push_back(0);
                    Send(panel, kPingResponse, data, 0);
                }
            }
        }
    }
    for (SPanel& panel : panels) close(panel.fd);
    return 0;
}

}  // namespace PanelSim
