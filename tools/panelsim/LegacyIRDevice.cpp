/*
 * Plays the IR device on the legacy bus as a state machine fed one byte at a time. In command mode
 * the bytes gather into a text line or a binary command; a function block then moves through
 * pattern headers, pattern data and checksum, and a learn request hands the incoming bytes to the
 * learn answers. Loaded and generated functions share one map, and the learn walk holds an
 * iterator into it. Replies go through Answer, where the silence and split faults are applied.
 */
#include "LegacyIRDevice.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace PanelSim {

void LogLegacy(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace {

// The complement of the 16-bit byte sum: bytes that add up to 0x003C give 0xFFC3. Loading and
// learning both use it over the body alone, pattern count byte included.
std::uint16_t Checksum(const Bytes& body)
{
    std::uint16_t sum = 0;
    for (std::uint8_t b : body) sum = static_cast<std::uint16_t>(sum + b);
    return static_cast<std::uint16_t>(~sum);
}

}  // namespace

CLegacyIRDevice::CLegacyIRDevice(std::uint16_t number, SLegacyFaults faults, std::uint32_t freeBytes)
    : m_number(number), m_faults(faults), m_freeBytes(freeBytes), m_badSumsLeft(faults.badSums)
{
}

void CLegacyIRDevice::AddGeneratedFunction(std::uint8_t number)
{
    // One uncompressed pattern of four times: block length 18.
    Bytes body = {0x00, 0x00, 0x12, 0x00, 0x26, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01};
    // The block length counts its own 10-byte header plus four 2-byte times, 10 + 8 = 18. The
    // number goes into the first time, so that functions with different numbers differ in their
    // data too.
    for (std::uint16_t time : {std::uint16_t(500 + number), std::uint16_t(1000), std::uint16_t(500), std::uint16_t(2000)})
        Put16(body, time);
    m_stored[number] = body;
}

void CLegacyIRDevice::Answer(const Bytes& bytes)
{
    // The command is counted before its answer is sent, so with silentAfter at 2 the first two
    // commands are answered and the third is not. Received bytes still change the state while the
    // device is silent.
    if (m_faults.silentAfter >= 0 && m_commands > m_faults.silentAfter) {
        LogLegacy("legacy-silent");
        return;
    }
    if (!m_faults.split) {
        Emit(bytes);
        return;
    }
    for (std::uint8_t b : bytes) {
        Emit(Bytes{b});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void CLegacyIRDevice::Feed(const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) OnByte(bytes[i]);
}

void CLegacyIRDevice::OnByte(std::uint8_t byte)
{
    switch (m_mode) {
    case Mode::Learn: OnLearnAnswer(byte); return;
    case Mode::FunctionBlock: return;
    case Mode::PatternHeader:
        m_header.push_back(byte);
        m_body.push_back(byte);
        // The 10 header bytes are part of the block length, so a length of 18 leaves 8 data bytes.
        // A length below 10 counts as no data, since the unsigned subtraction would otherwise wrap
        // to a huge count.
        if (m_header.size() == 10) {
            m_dataLeft = Get16(m_header.data()) >= 10 ? Get16(m_header.data()) - 10u : 0u;
            m_chunkFill = 0;
            m_chunkIndex = 0;
            m_header.clear();
            // Counted down as soon as the header is complete, so at the end of the data a value
            // above zero means another header follows, and zero means the checksum.
            --m_patternsLeft;
            if (m_dataLeft == 0) m_mode = m_patternsLeft > 0 ? Mode::PatternHeader : Mode::Checksum;
            else m_mode = Mode::PatternData;
        }
        return;
    case Mode::PatternData:
        m_body.push_back(byte);
        --m_dataLeft;
        ++m_chunkFill;
        // Tested before the chunk is answered: the chunk that ends a pattern gets no reply, even a
        // full one. With 64 data bytes only the first 32 are answered; with 8 none are.
        if (m_dataLeft == 0) {
            m_mode = m_patternsLeft > 0 ? Mode::PatternHeader : Mode::Checksum;
            return;
        }
        if (m_chunkFill == 32) {
            m_chunkFill = 0;
            // The index restarts at each pattern header, so the fault hits that chunk in every
            // pattern long enough to have it. The default of -1 matches no chunk.
            const bool refuse = m_chunkIndex == m_faults.nakBlock;
            LogLegacy("legacy-chunk %d%s", m_chunkIndex, refuse ? " refused" : "");
            ++m_chunkIndex;
            Answer(Bytes{static_cast<std::uint8_t>(refuse ? 0x15 : 0xB8)});
        }
        return;
    case Mode::Checksum:
        m_checksum.push_back(byte);
        if (m_checksum.size() == 2) {
            // The fault makes a correct checksum count as a mismatch, so the function is not
            // stored either, in line with the 0x00 answer.
            const bool match = Get16(m_checksum.data()) == Checksum(m_body) && !m_faults.wrongChecksumAnswer;
            LogLegacy("legacy-function %u %s", m_function, match ? "stored" : "bad-checksum");
            if (match) StoreFunction();
            m_checksum.clear();
            m_mode = Mode::Command;
            Answer(Bytes{static_cast<std::uint8_t>(match ? 0xBC : 0x00)});
        }
        return;
    case Mode::Command: break;
    }
    // 0xAF opens a binary command even in the middle of a text line. Once one is open, its bytes
    // are taken whatever their value, so a CR inside it does not end a line.
    if (!m_command.empty() || byte == 0xAF) {
        m_command.push_back(byte);
        if (m_command.size() == 2 && byte != 0xE0) {
            m_command.clear();
            return;
        }
        // Six bytes, or seven for 0x11, whose last byte is the pattern count less one. Until the
        // third byte is in, the code is unknown and six stands, which cannot match yet.
        const std::size_t wanted = m_command.size() >= 3 && m_command[2] == 0x11 ? 7 : 6;
        if (m_command.size() == wanted) OnCommand();
        return;
    }
    // CR and LF each end a line, and the empty line between the two of a CR LF pair is ignored.
    // Other control bytes are dropped, and so is text past 64 characters.
    if (byte == '\r' || byte == '\n') {
        if (!m_text.empty()) OnText(m_text);
        m_text.clear();
    } else if (byte >= 0x20 && byte < 0x7F && m_text.size() < 64) {
        m_text.push_back(static_cast<char>(byte));
    }
}

void CLegacyIRDevice::OnText(const std::string& line)
{
    ++m_commands;
    if (line == "VER") {
        LogLegacy("legacy-version");
        Answer(Bytes{'I', 'R', 'D', ' ', '2', '.', '1', '0', '\r', '\n'});
    } else if (line == "*!09!") {
        const std::uint32_t free = m_faults.busy ? 0 : m_freeBytes;
        Bytes answer = {0xF0, static_cast<std::uint8_t>(free >> 24), static_cast<std::uint8_t>(free >> 16),
                        static_cast<std::uint8_t>(free >> 8), static_cast<std::uint8_t>(free)};
        // Sums the four size bytes without the leading 0xF0 and keeps the low 8 bits: 100000 free
        // bytes are 00 01 86 A0, which gives 0x27.
        std::uint8_t check = static_cast<std::uint8_t>(answer[1] + answer[2] + answer[3] + answer[4]);
        if (m_badSumsLeft > 0) {
            --m_badSumsLeft;
            check = static_cast<std::uint8_t>(check + 1);
            LogLegacy("legacy-memory bad-check");
        } else {
            LogLegacy("legacy-memory %u", free);
        }
        answer.push_back(check);
        answer.push_back('\r');
        Answer(answer);
    }
}

void CLegacyIRDevice::OnCommand()
{
    // The copy lets the buffer be emptied at once, so that the next byte starts a new command and
    // the device is back at a command boundary unless the command changes the mode.
    const Bytes command = m_command;
    m_command.clear();
    ++m_commands;
    const std::uint8_t code = command[2];
    switch (code) {
    case 0x17:
        LogLegacy("legacy-compression %s", m_faults.noCompression ? "no" : "yes");
        Answer(Bytes{static_cast<std::uint8_t>(m_faults.noCompression ? 0x00 : 0xBC)});
        break;
    case 0x14:
        LogLegacy("legacy-clear");
        m_stored.clear();
        Answer(Bytes{0xB7});
        break;
    case 0x10: {
        const std::uint16_t size = Get16(command.data() + 4);
        const bool room = !m_faults.busy && size <= m_freeBytes;
        LogLegacy("legacy-free-space %u size=%u %s", command[3], size, room ? "yes" : "no");
        Answer(Bytes{static_cast<std::uint8_t>(room ? 0xBC : 0x00)});
        break;
    }
    case 0x11:
        m_function = command[3];
        m_functionSize = Get16(command.data() + 4);
        // The byte holds the count less one, so 0 announces one pattern and there is always at
        // least one header to read. The same byte opens the body and is covered by the checksum.
        m_patternsLeft = command[6] + 1;
        m_body = {command[6]};
        m_header.clear();
        m_mode = Mode::PatternHeader;
        LogLegacy("legacy-function-block %u size=%u patterns=%d", m_function, m_functionSize, m_patternsLeft);
        Answer(Bytes{0xB8});
        break;
    case 0x13: {
        const std::uint32_t free = m_faults.busy ? 0 : m_freeBytes;
        // The answer has only 16 bits for the size, so larger memories are reported as 65535
        // rather than cut to their low bits.
        const std::uint16_t reported = free > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(free);
        LogLegacy("legacy-memory-query %u", reported);
        Answer(Bytes{0xB8, static_cast<std::uint8_t>(reported >> 8), static_cast<std::uint8_t>(reported)});
        break;
    }
    case 0x15:
        LogLegacy("legacy-learn %zu", m_stored.size());
        // The mode is set before the first frame because SendLearnFrame puts it back to Command
        // when there is nothing to send.
        m_mode = Mode::Learn;
        m_learnNext = m_stored.begin();
        m_learnSent = 0;
        SendLearnFrame();
        break;
    default: LogLegacy("legacy-unknown-command 0x%02x", code); break;
    }
}

void CLegacyIRDevice::StoreFunction()
{
    m_stored[m_function] = m_body;
    const std::uint32_t used = static_cast<std::uint32_t>(m_body.size()) + 5;
    // A body of 19 bytes takes 24 from the free memory. The count stops at zero instead of
    // wrapping.
    m_freeBytes = m_freeBytes > used ? m_freeBytes - used : 0;
}

// Sends the function the iterator stands on without moving it, so that a repeat after a NAK sends
// the same one. At the end of the map, or at the fault's limit, it sends 0x18 and leaves learn
// mode, so the end iterator is never read.
void CLegacyIRDevice::SendLearnFrame()
{
    if (m_learnNext == m_stored.end() || (m_faults.learnStopAfter >= 0 && m_learnSent >= m_faults.learnStopAfter)) {
        LogLegacy("legacy-learn-end %d", m_learnSent);
        m_mode = Mode::Command;
        Answer(Bytes{0x18});
        return;
    }
    const Bytes& body = m_learnNext->second;
    Bytes frame = {0x01, m_learnNext->first};
    Put16(frame, static_cast<std::uint16_t>(body.size() + 1));
    frame.insert(frame.end(), body.begin(), body.end());
    std::uint16_t checksum = Checksum(body);
    if (m_badSumsLeft > 0) {
        --m_badSumsLeft;
        // Flips the lowest bit of both checksum bytes, so the result can never match. The budget
        // is shared with the memory answers: with one bad sum left, the frame repeated after a NAK
        // is correct.
        checksum = static_cast<std::uint16_t>(checksum ^ 0x0101);
        LogLegacy("legacy-learn-frame %u bad-checksum", m_learnNext->first);
    } else {
        LogLegacy("legacy-learn-frame %u", m_learnNext->first);
    }
    Put16(frame, checksum);
    Answer(frame);
}

// Only an ACK moves the iterator and the sent count. Bytes other than the three answers are
// ignored and the device keeps waiting.
void CLegacyIRDevice::OnLearnAnswer(std::uint8_t byte)
{
    switch (byte) {
    case 0x06:
        LogLegacy("legacy-learn-ack");
        ++m_learnSent;
        ++m_learnNext;
        SendLearnFrame();
        break;
    case 0x15:
        LogLegacy("legacy-learn-nak");
        SendLearnFrame();
        break;
    case 0x18:
        LogLegacy("legacy-learn-stop");
        m_mode = Mode::Command;
        break;
    default: break;
    }
}

}  // namespace PanelSim
