/*
 * Runs a serial line with one reader thread. Open ends an earlier reader, opens and sets up the
 * port and starts the thread, which polls the port and an eventfd and passes what it reads to
 * OnReceive. Close sets the stop request, wakes the reader through the eventfd and calls OnClose
 * on the closing thread; a line error calls it on the reader thread instead. Send, the purges and
 * the replacement of the port share m_writeLock.
 */
#include "comm/clSerial.h"

#include "comm/clTrace.h"
#include "platform/serial/SerialPortMap.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <new>

namespace CommLink {

namespace {

// Callers pass positions in this table, so its order must stay: index 11 is 9600 and index 17 is
// 115200.
constexpr long kBaudRates[] = {75,   110,   134,   150,   300,   600,   1200,  1800,   2400,  4800,
                               7200, 9600,  14400, 19200, 28800, 38400, 57600, 115200, 128000};
constexpr char kParities[] = {'N', 'O', 'E', 'S', 'M'};

}  // namespace

// Non-blocking, because the loops that drain it end when a read finds the counter at zero and
// fails.
clSerial::clSerial() { m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

clSerial::~clSerial()
{
    // The reader uses both the port and m_wake, so it is stopped before either goes.
    StopReader();
    ReleasePort();
    if (m_wake >= 0) close(m_wake);
}

long clSerial::BaudRateOf(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kBaudRates))) return 0;
    return kBaudRates[index];
}

void clSerial::Wake()
{
    if (m_wake < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(m_wake, &one, sizeof one);
}

// The reader stores m_reader before it sets m_readerKnown, so the flag is tested first.
bool clSerial::OnReaderThread() const { return m_readerKnown && pthread_equal(pthread_self(), m_reader); }

void clSerial::StopReader()
{
    Stop();
    Wake();
    // A thread cannot wait for its own end; on the reader thread the stop request is left for
    // RunThread's loop to see.
    if (!OnReaderThread()) StopAndWait();
}

void clSerial::ReleasePort()
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    m_port.reset();
}

int clSerial::SetLineSettings(int baudRate, int parity, int dataBits, int stopBits)
{
    const long rate = BaudRateOf(baudRate);
    if (rate == 0) {
        clTrace("Unknown baud rate!\n");
        return 0;
    }
    if (parity < 0 || parity > 4) {
        clTrace("Unknown parity setting!\n");
        return 0;
    }
    if (dataBits < 0 || dataBits > 3) {
        clTrace("Unknown data bits setting\n");
        return 0;
    }
    if (stopBits < 0 || stopBits > 1) {
        clTrace("Unknown stop bits setting!\n");
        return 0;
    }
    if (!m_port) return 0;
    // Indexes become real values here: parity 2 is 'E', data bits 3 means 8 and stop bits 0 means
    // 1.
    const int result = m_port->SetLineSettings(rate, kParities[parity], dataBits + 5, stopBits + 1);
    if (result != 0) clTrace("clSerial: %s\n", m_port->LastErrorText().c_str());
    return result == 0 ? 1 : 0;
}

int clSerial::SetHandshake(int handshake)
{
    if (!m_port) return 0;
    if (handshake < 0 || handshake > 3) {
        clTrace("Unknown handshake type!\n");
        return 0;
    }
    const int result = m_port->SetHandshake(static_cast<CSerialPort::Handshake>(handshake));
    if (result != 0) clTrace("clSerial: %s\n", m_port->LastErrorText().c_str());
    return result == 0 ? 1 : 0;
}

int clSerial::CreateSerialConnection(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits)
{
    ReleasePort();
    std::unique_ptr<CSerialPort> made;
    try {
        made = std::make_unique<CSerialPort>();
    } catch (const std::bad_alloc&) {
        clTrace("Caught bad_alloc in clSerial::CreateSerialConnection!\n");
        return 0;
    }
    // A resolver gets the zero-based number, the map a number counted from one: port 2 asks it for
    // COM3.
    const std::string device = m_resolver ? m_resolver(port) : SerialPortMap::DeviceForComPort(port + 1);
    if (device.empty() || made->Open(device, kInputBuffer, kOutputBuffer) != 0) {
        clTrace("Error creating new GFSerial!\n");
        if (!device.empty()) clTrace("clSerial: %s\n", made->LastErrorText().c_str());
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_writeLock);
        m_port = std::move(made);
    }
    // From here on a failure leaves the opened port in m_port; Open releases it, a direct caller
    // must do so itself.
    if (!SetLineSettings(baudRate, parity, dataBits, stopBits)) return 0;
    return SetHandshake(handshake);
}

int clSerial::Open(int port, int handshake, int baudRate, int parity, int dataBits, int stopBits)
{
    if (IsBusy()) {
        clTrace("clSerial is busy. In process of starting or stopping!\n");
        return 0;
    }
    // Close refuses while m_starting is set, so it has to come before the flag. It also returns
    // early when no thread is running, whereas StopReader stops and waits regardless.
    Close();
    StopReader();
    m_starting = true;
    bool ok = CreateSerialConnection(port, handshake, baudRate, parity, dataBits, stopBits) != 0;
    if (ok) {
        std::uint64_t drained;
        // Wake-ups left from stopping the earlier reader would cost the new one an empty round.
        while (m_wake >= 0 && read(m_wake, &drained, sizeof drained) > 0) {
        }
        ok = Start();
    }
    if (!ok) ReleasePort();
    m_starting = false;
    return ok ? 1 : 0;
}

int clSerial::Close()
{
    if (IsBusy()) {
        clTrace("clSerial is busy. In process of starting or stopping!\n");
        return 0;
    }
    // With no reader running this reports success without calling OnClose. Close never frees the
    // port; ReleasePort or the next Open does.
    if (!IsRunning()) return 1;
    m_stopping = true;
    const bool stopped = Stop();
    Wake();
    if (!OnReaderThread()) StopAndWait();
    if (stopped) OnClose(0);
    m_stopping = false;
    return 1;
}

int clSerial::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (IsBusy()) {
        clTrace("clSerial is busy. In process of starting or stopping!\n");
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (!m_port || !bytes || length == 0) return 0;
    const std::size_t waiting = m_port->OutputCount();
    // The buffer is kept larger than everything queued: with 100 bytes waiting and 2,000 new ones,
    // a 2,048-byte buffer grows to 2,101.
    if (length + waiting >= m_port->OutputBufferSize()) m_port->SetOutputBufferSize(length + waiting + 1);
    const std::size_t written = m_port->Write(bytes, length);
    if (written < length) {
        clTrace("clSerial: Error %d - %d writing bytes to port!\n", static_cast<int>(m_port->PeekErrorStatus()),
                m_port->LastErrno());
        return 0;
    }
    return 1;
}

void clSerial::OnClose(std::uint32_t)
{
    // Each purge takes m_writeLock, which is not recursive, so OnClose must not be called with
    // that lock held.
    PurgeOutput();
    PurgeInput();
}

void clSerial::PurgeInput()
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (m_port) m_port->PurgeInput();
}

void clSerial::PurgeOutput()
{
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (m_port) m_port->PurgeOutput();
}

unsigned long clSerial::RunThread(Threading::CThreadParams* params)
{
    m_reader = pthread_self();
    m_readerKnown = true;
    // One byte more than a chunk, for the zero written after the data; the length given to
    // OnReceive does not count it.
    std::uint8_t buffer[kReadChunk + 1];
    bool broken = false;
    std::uint32_t status = 0;
    const int fd = m_port ? m_port->Descriptor() : -1;
    while (fd >= 0 && params->KeepRunning()) {
        pollfd waits[2] = {{fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A wake-up only leads back to the KeepRunning test; input that is ready at the same time
        // is reported by the next poll.
        if (waits[1].revents) {
            std::uint64_t drained;
            while (read(m_wake, &drained, sizeof drained) > 0) {
            }
            continue;
        }
        // What the input queue holds, at most a chunk; with nothing queued
        // the read finds out whether the line hung up.
        const std::size_t queued = m_port->InputCount();
        std::size_t got = m_port->Read(buffer, queued > 0 ? std::min(queued, kReadChunk) : kReadChunk);
        status = m_port->TakeErrorStatus();
        // A hang-up may come without bytes or status. Unless it counted as an error, poll would
        // return at once each round and the loop would spin.
        if (got == 0 && status == 0 && (waits[0].revents & (POLLHUP | POLLERR)))
            status = CSerialPort::kLineBroken;
        if (got > 0) {
            buffer[got] = 0;
            if (!params->KeepRunning()) {
                clTrace(" *******  TIMEOUT before OnReceive  *******\n");
                break;
            }
            OnReceive(buffer, static_cast<std::uint32_t>(got));
        }
        if (status != 0) {
            broken = true;
            break;
        }
    }
    if (broken) {
        clTrace("clSerial::RunThread(): Broke on Error: %d\n", static_cast<int>(status));
        // Only a line error is reported here; after a requested stop, Close makes the call.
        OnClose(status);
    }
    clTrace("clSerial::RunThread()-Exiting...\n");
    m_readerKnown = false;
    return 0;
}

}  // namespace CommLink
