/*
 * Drives one terminal device through a single descriptor, m_fd, which is -1 while the port is
 * closed and is tested before the device is used. Open puts the line into raw mode; the two
 * settings methods then read the current termios, change their own bits and write it back, so
 * neither undoes the other. Read and Write collect failures as bits in m_errorStatus, which stay
 * until TakeErrorStatus fetches them or the next successful Open.
 */
#include "platform/serial/CSerialPort.h"

#include "platform/serial/SerialSpeed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// 0 means that the table has no constant for the rate; SetLineSettings then goes through
// SerialSetAnySpeed, for example for 14400.
speed_t StandardSpeed(long rate)
{
    switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

// The members describing the port are filled in only at the end, so a failed call leaves the port
// closed, even one that was open before. inputBuffer is ignored; outputBuffer is only remembered
// for OutputBufferSize.
int CSerialPort::Open(const std::string& device, std::size_t inputBuffer, std::size_t outputBuffer)
{
    (void)inputBuffer;
    Close();
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastErrno = errno;
        m_errorText = std::string("cannot open ") + device + ": " + std::strerror(m_lastErrno);
        return m_lastErrno;
    }
    if (!isatty(fd)) {
        close(fd);
        m_lastErrno = ENOTTY;
        m_errorText = device + " is not a serial device";
        return m_lastErrno;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        // Building the text and closing the descriptor may both change errno, so it is saved
        // first.
        m_lastErrno = errno;
        m_errorText = std::string("cannot take ") + device + " for itself: " + std::strerror(m_lastErrno);
        close(fd);
        return m_lastErrno;
    }
    termios settings;
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        // CLOCAL ignores the modem control lines, so a missing carrier does not count as a
        // hang-up; CREAD turns the receiver on.
        settings.c_cflag |= CLOCAL | CREAD;
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &settings);
    }
    m_fd = fd;
    m_device = device;
    m_outputBuffer = outputBuffer;
    m_errorStatus = 0;
    return 0;
}

void CSerialPort::Close()
{
    if (m_fd >= 0) {
        // Exclusive use is given up while the descriptor is still valid; the -1 set below makes a
        // second Close do nothing.
        ioctl(m_fd, TIOCNXCL);
        close(m_fd);
    }
    m_fd = -1;
}

bool CSerialPort::ComposeLineSettings(termios* settings, char parity, int dataBits, int stopBits)
{
    tcflag_t size;
    switch (dataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return false;
    }
    tcflag_t parityBits;
    switch (parity) {
    case 'N': parityBits = 0; break;
    case 'O': parityBits = PARENB | PARODD; break;
    case 'E': parityBits = PARENB; break;
    case 'S': parityBits = PARENB | CMSPAR; break;
    case 'M': parityBits = PARENB | CMSPAR | PARODD; break;
    default: return false;
    }
    if (stopBits != 1 && stopBits != 2) return false;
    // Every value has been checked by now, so a refused one leaves the settings unchanged. The old
    // bits must go first: CSIZE covers several bits, and CS7 set over CS8 would still read as CS8.
    settings->c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    settings->c_cflag |= size | parityBits | (stopBits == 2 ? CSTOPB : 0);
    return true;
}

bool CSerialPort::ComposeHandshake(termios* settings, Handshake handshake)
{
    if (handshake == Handshake::DtrDsr) return false;
    settings->c_iflag &= ~(IXON | IXOFF | IXANY);
    settings->c_cflag &= ~CRTSCTS;
    if (handshake == Handshake::XonXoff) settings->c_iflag |= IXON | IXOFF;
    if (handshake == Handshake::RtsCts) settings->c_cflag |= CRTSCTS;
    return true;
}

int CSerialPort::SetLineSettings(long baudRate, char parity, int dataBits, int stopBits)
{
    if (m_fd < 0) return EBADF;
    termios settings;
    if (tcgetattr(m_fd, &settings) != 0) return errno;
    if (!ComposeLineSettings(&settings, parity, dataBits, stopBits)) {
        m_errorText = "unknown line setting";
        return EINVAL;
    }
    const speed_t standard = StandardSpeed(baudRate);
    if (standard) {
        cfsetispeed(&settings, standard);
        cfsetospeed(&settings, standard);
    }
    if (tcsetattr(m_fd, TCSANOW, &settings) != 0) return errno;
    // The special rate must come after tcsetattr, which writes the whole structure with the old
    // speed in it. If this step fails, the new character format is already in force.
    if (!standard) {
        const int result = SerialSetAnySpeed(m_fd, baudRate);
        if (result != 0) {
            m_errorText = "the line cannot run at " + std::to_string(baudRate) + " baud";
            return result;
        }
    }
    return 0;
}

int CSerialPort::SetHandshake(Handshake handshake)
{
    if (m_fd < 0) return EBADF;
    termios settings;
    if (tcgetattr(m_fd, &settings) != 0) return errno;
    if (!ComposeHandshake(&settings, handshake)) {
        m_errorText = "DTR/DSR handshaking is not supported on this system";
        return ENOTSUP;
    }
    if (tcsetattr(m_fd, TCSANOW, &settings) != 0) return errno;
    return 0;
}

std::size_t CSerialPort::InputCount() const
{
    int count = 0;
    if (m_fd < 0 || ioctl(m_fd, TIOCINQ, &count) != 0 || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

std::size_t CSerialPort::OutputCount() const
{
    int count = 0;
    if (m_fd < 0 || ioctl(m_fd, TIOCOUTQ, &count) != 0 || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

std::size_t CSerialPort::Read(std::uint8_t* buffer, std::size_t size)
{
    if (m_fd < 0 || size == 0) return 0;
    const ssize_t got = read(m_fd, buffer, size);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) {
        // End of file on a terminal: the other side is gone.
        m_errorStatus |= kLineBroken;
        return 0;
    }
    if (errno == EAGAIN || errno == EINTR) return 0;
    m_lastErrno = errno;
    // A terminal answers EIO after a hang-up, so that code counts as a broken line and not as a
    // device error.
    m_errorStatus |= (errno == EIO) ? kLineBroken : kLineIOError;
    return 0;
}

// The time limit covers the whole call, not each piece. When it runs out the count is short but no
// error bit is set, so the caller must compare the result with length.
std::size_t CSerialPort::Write(const std::uint8_t* bytes, std::size_t length, int timeLimitMs)
{
    if (m_fd < 0) return 0;
    std::size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    while (written < length) {
        const ssize_t put = write(m_fd, bytes + written, length - written);
        if (put > 0) {
            written += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            m_lastErrno = errno;
            m_errorStatus |= (errno == EIO) ? kLineBroken : kLineIOError;
            break;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= timeLimitMs) break;
        pollfd waiting{m_fd, POLLOUT, 0};
        // Waits in slices of at most 100 ms: with a limit of 10000 and 9950 ms gone, it waits 50
        // ms. The result is not needed, as the next write shows whether there is room.
        poll(&waiting, 1, static_cast<int>(std::min<long long>(100, timeLimitMs - elapsed)));
    }
    return written;
}

std::uint32_t CSerialPort::TakeErrorStatus()
{
    const std::uint32_t status = m_errorStatus;
    m_errorStatus = 0;
    return status;
}

void CSerialPort::PurgeInput()
{
    if (m_fd >= 0) tcflush(m_fd, TCIFLUSH);
}

void CSerialPort::PurgeOutput()
{
    if (m_fd >= 0) tcflush(m_fd, TCOFLUSH);
}

long CSerialPort::CurrentBaudRate() const { return m_fd >= 0 ? SerialGetSpeed(m_fd) : -1; }
