// Helpers of the legacy-bus IR tests: the legacy pauses recorded instead of
// slept, a device double behind a legacy-bus connection that answers the IR
// commands by rule (its answers queued and delivered by Pump, as a reader
// thread would), an events sink that records, and IRL files.
#pragma once

#include "comm/CFileWriter.h"
#include "comm/COmbusConnection.h"
#include "comm/LegacyPause.h"
#include "ir/CHandControl.h"
#include "ir/COmbusIREvents.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OmbusTest {

using Bytes = std::vector<std::uint8_t>;

// Replaces the device, the pauses and the events sink around a legacy-bus send. Bytes arrive in
// DeviceDouble::Send, which records them, asks rule for an answer and queues it; Pump later hands
// the queue to the handler, whose own sends may add to it, until nothing is left. The recorded
// lists are guarded by mutexes, so a sender may call in from another thread, but rule and the
// flags are plain members to be set before the send starts. ScopedPauses must outlive the code
// that pauses, as its hook points back to it.
class ScopedPauses {
public:
    ScopedPauses()
    {
        CommLink::SetLegacyPause([this](unsigned ms) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_pauses.push_back(ms);
        });
    }
    ~ScopedPauses() { CommLink::SetLegacyPause({}); }
    std::vector<unsigned> Pauses()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pauses;
    }

private:
    std::mutex m_lock;
    std::vector<unsigned> m_pauses;
};

// What reached the device: each send and each message, in order.
struct SSent {
    // Without its underscore the enumerator would hide the alias Bytes that the next member needs.
    // An AutoBaud entry has no bytes and shows up only in Sent().
    enum Kind { Bytes_, Message, AutoBaud } kind;
    Bytes bytes;
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

class DeviceDouble : public CommLink::COmbusConnection {
public:
    // The answer to one send; the default rule answers the IR commands.
    std::function<Bytes(const Bytes& sent)> rule = [this](const Bytes& sent) { return DefaultAnswer(sent); };
    bool compression = true;
    bool autoBaud = true;
    bool failSends = false;

    bool Send(const std::uint8_t* bytes, std::uint32_t length) override
    {
        // A failed send is neither recorded nor answered. SendMsg and AutoBaud do not look at this
        // flag, so pass-through messages still show up.
        if (failSends) return false;
        const Bytes sent(bytes, bytes + length);
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back({SSent::Bytes_, sent});
        const Bytes answer = rule(sent);
        if (!answer.empty()) m_answers.push_back(answer);
        return true;
    }
    bool SendMsg(CommLink::CMsgBase* message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back({SSent::Message, Bytes(message->GetPacket(), message->GetPacket() + message->GetPacketLength())});
        return true;
    }
    bool AutoBaud() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back({SSent::AutoBaud, {}});
        return autoBaud;
    }
    // Delivers queued answers (and those they cause) to the handler.
    void Pump(CommLink::CDataHandlerBase& handler)
    {
        for (;;) {
            Bytes answer;
            {
                // The lock covers only the removal. The handler may call Send, which takes the
                // same mutex, and one thread must not lock a std::mutex twice.
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_answers.empty()) return;
                answer = m_answers.front();
                m_answers.pop_front();
            }
            handler.OnHandleData(answer.data(), static_cast<std::uint32_t>(answer.size()), nullptr);
        }
    }
    void Queue(const Bytes& answer)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.push_back(answer);
    }
    std::vector<SSent> Sent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }
    std::vector<Bytes> SentBytes()
    {
        std::vector<Bytes> out;
        for (const SSent& s : Sent())
            if (s.kind == SSent::Bytes_) out.push_back(s.bytes);
        return out;
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const SSent& s : Sent())
            if (s.kind == SSent::Message) out.push_back(s.Text());
        return out;
    }
    void ClearSent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.clear();
    }

    Bytes DefaultAnswer(const Bytes& sent) const
    {
        // Six-byte commands are settled by their third byte and return inside this block. Apart
        // from the seven-byte command, later sends go by length alone: 32 is a full chunk and 2 a
        // checksum, while a 10-byte header or a 16-byte last chunk gets no answer. A last chunk of
        // exactly two bytes would be answered like a checksum.
        if (sent.size() == 6 && sent[0] == 0xAF && sent[1] == 0xE0) {
            switch (sent[2]) {
            case 0x17: return {static_cast<std::uint8_t>(compression ? 0xBC : 0x00)};
            case 0x14: return {0xB7};
            case 0x10: return {0xBC};
            default: return {};
            }
        }
        if (sent.size() == 7 && sent[0] == 0xAF && sent[2] == 0x11) return {0xB8};
        if (sent.size() == 32) return {0xB8};
        if (sent.size() == 2) return {0xBC};
        return {};
    }

private:
    std::mutex m_lock;
    std::vector<SSent> m_sent;
    std::deque<Bytes> m_answers;
};

class RecordingEvents : public IR::COmbusIREvents {
public:
    void OnIRError(const char* text) override
    {
        // Runs before Add and without m_lock, so the callback sees the state at the moment of the
        // report and may itself call Events().
        if (onError) onError();
        Add("error " + std::string(text));
    }
    void OnIRProgress(const char* text, std::int32_t first, std::int32_t second) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        progress.push_back({text, first, second});
    }
    void OnIRComplete() override { Add("complete"); }
    void OnIRAvailableMemory(std::uint16_t device, std::uint16_t bytes) override
    {
        Add("memory " + std::to_string(device) + " " + std::to_string(bytes));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    // Waits for the first event that is not progress, as long as a loaded
    // run may need.
    bool WaitForEnd(int milliseconds = 30000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is checked before the wait, so an event recorded earlier is not missed.
        // The result is false if the time runs out first.
        return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_events.empty(); });
    }
    struct SProgress {
        std::string text;
        std::int32_t first, second;
    };
    // Filled under m_lock but read directly by the tests, so read it only once the send has ended.
    std::vector<SProgress> progress;
    // Called as an error is reported, before it is recorded.
    std::function<void()> onError;

private:
    void Add(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

inline bool WriteIrl(const IR::CHandControl& set, const std::string& path)
{
    CommLink::CFileWriter writer;
    if (!writer.Open(path, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::CreateAlways)) return false;
    const bool written = set.Write(writer);
    // Closes after a failed write too, and before the caller opens the path for reading.
    writer.Close();
    return written;
}

}  // namespace OmbusTest
