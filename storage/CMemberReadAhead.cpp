#include "storage/CMemberReadAhead.h"

#include "storage/CTransportController.h"
#include "storage/xml/CXmlTransport.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace {

// The fewest members worth a thread, and the texts read ahead of the member
// asked for (their bytes and trees are held until taken).
constexpr std::size_t kMembersPerThread = 8;
constexpr std::size_t kWindow = 16;

// Brings a tree made on another thread into this thread's cache ahead of
// its use: the children of each item and its text are asked for at once, so
// that the fetches overlap instead of each stalling the reading of the
// tree. The tree is only read.
void Warm(const CQ7DataModelItem* tree, std::vector<const CQ7DataModelItem*>& stack)
{
    stack.clear();
    stack.push_back(tree);
    while (!stack.empty()) {
        const CQ7DataModelItem* item = stack.back();
        stack.pop_back();
        const VARIANT& value = item->Value();
        if (value.vt() == VT_BSTR) __builtin_prefetch(value.bstrVal().data());
        const std::int32_t count = item->ChildCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const CQ7DataModelItem* child = item->ChildAt(i);
            if (!child) continue;
            __builtin_prefetch(child);
            stack.push_back(child);
        }
    }
}

}  // namespace

unsigned CMemberReadAhead::ThreadsFor(std::size_t members)
{
    const unsigned threads = std::min(kReadThreads, std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<std::size_t>(threads, members / kMembersPerThread));
}

CMemberReadAhead::CMemberReadAhead(CTransportController& controller, std::int32_t key,
                                   std::vector<std::string> members, unsigned threads, int keepDepth)
    : m_controller(controller), m_key(key), m_keepDepth(keepDepth), m_members(std::move(members))
{
    // Served only where DoOpenAndParse would read an XML text from an
    // archive member: every other document is read as it reads it.
    if (threads == 0 || m_members.empty() || !m_controller.ReadsXmlMembers(m_key)) return;
    m_slots.resize(m_members.size());
    for (std::size_t i = 0; i < m_members.size(); ++i) m_byName[m_members[i]].push_back(i);
    Start(threads);
    if (m_serving) ReadAhead();
}

CMemberReadAhead::~CMemberReadAhead() { Stop(); }

void CMemberReadAhead::Start(unsigned threads)
{
    try {
        for (unsigned t = 0; t <= threads; ++t) m_readers.push_back(std::make_unique<CXmlTransport>());
        m_workers.reserve(threads);
        for (unsigned t = 1; t <= threads; ++t) m_workers.emplace_back([this, t] { WorkerLoop(*m_readers[t]); });
    } catch (const std::exception&) {
        // No thread (or no room for one) to be had: what has started serves;
        // without any, nothing is served.
    }
    m_serving = !m_workers.empty();
}

void CMemberReadAhead::Stop() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // The trees not taken go to the workers' items, freed where made.
        for (Slot& slot : m_slots) {
            if (slot.state == State::Done && slot.tree) {
                try {
                    m_freeing.push_back(std::move(slot.tree));
                } catch (const std::exception&) {
                    slot.tree.reset();
                }
            }
        }
        m_queue.clear();
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
    m_freeing.clear();
    m_slots.clear();
    m_readers.clear();
}

void CMemberReadAhead::ReadAhead()
{
    while (m_read < m_slots.size() && m_read < m_lowest + kWindow) {
        const std::size_t i = m_read++;
        Slot& slot = m_slots[i];
        if (slot.state != State::Unread) continue;  // taken before its turn
        bool queued = false;
        bool idle = false;
        try {
            slot.result = m_controller.ReadMemberText(m_key, m_members[i], &slot.text);
            if (slot.result == S_OK) {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_queue.push_back(i);
                slot.state = State::Queued;
                queued = true;
                idle = m_idle > 0;
            }
        } catch (const std::exception&) {
            slot.failed = true;
        }
        if (!queued) {
            // Not read: the result is DoOpenAndParse's without a parse.
            const std::lock_guard<std::mutex> lock(m_lock);
            slot.text = VARIANT();
            slot.state = State::Done;
        } else if (idle) {
            m_work.notify_one();
        }
    }
}

void CMemberReadAhead::Parse(CXmlTransport& reader, Slot& slot) noexcept
{
    try {
        if (m_keepDepth > 0) {
            const std::string& bytes = slot.text.bstrVal();
            slot.result = reader.ParseOutline(bytes.data(), bytes.size(), m_keepDepth, &slot.tree);
        } else {
            slot.result = reader.ParseText(slot.text, &slot.tree, nullptr);
        }
    } catch (...) {
        slot.tree.reset();
        slot.failed = true;
    }
}

void CMemberReadAhead::WorkerLoop(CXmlTransport& reader)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        ++m_idle;
        m_work.wait(lock, [this] { return m_stopping || !m_queue.empty() || !m_freeing.empty(); });
        --m_idle;
        // Members first (the caller may be waiting), then trees to free.
        if (!m_stopping && !m_queue.empty()) {
            const std::size_t i = m_queue.front();
            m_queue.pop_front();
            Slot& slot = m_slots[i];
            if (slot.state != State::Queued) continue;
            slot.state = State::Parsing;
            lock.unlock();
            Parse(reader, slot);
            lock.lock();
            slot.state = State::Done;
            if (m_waiting) m_parsed.notify_all();
            continue;
        }
        if (!m_freeing.empty()) {
            std::unique_ptr<CQ7DataModelItem> tree = std::move(m_freeing.back());
            m_freeing.pop_back();
            lock.unlock();
            tree.reset();
            lock.lock();
            continue;
        }
        if (m_stopping) return;
    }
}

bool CMemberReadAhead::Take(const std::string& member, HRESULT* result, std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!m_serving || !result || !tree) return false;
    const auto named = m_byName.find(member);
    if (named == m_byName.end()) return false;
    bool served = false;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        std::size_t i = m_slots.size();
        for (std::size_t at : named->second) {
            if (m_slots[at].state != State::Taken) {
                i = at;
                break;
            }
        }
        if (i == m_slots.size()) return false;
        Slot& slot = m_slots[i];
        // While a worker parses it, this thread parses what no worker has
        // begun (the member itself first) rather than wait.
        while (slot.state == State::Queued || slot.state == State::Parsing) {
            std::size_t next = i;
            if (slot.state != State::Queued) {
                while (!m_queue.empty() && m_slots[m_queue.front()].state != State::Queued) m_queue.pop_front();
                if (m_queue.empty()) {
                    m_waiting = true;
                    m_parsed.wait(lock, [&slot] { return slot.state == State::Done; });
                    m_waiting = false;
                    break;
                }
                next = m_queue.front();
                m_queue.pop_front();
            }
            Slot& parsed = m_slots[next];
            parsed.state = State::Parsing;
            lock.unlock();
            Parse(*m_readers[0], parsed);
            lock.lock();
            parsed.state = State::Done;
        }
        if (slot.state == State::Done) {
            // The text goes where it was made.
            slot.text = VARIANT();
            served = !slot.failed;
            if (served) {
                *result = slot.result;
                *tree = std::move(slot.tree);
            }
        }
        // Asked for before its text was read, it is read by the caller.
        slot.state = State::Taken;
        while (m_lowest < m_slots.size() && m_slots[m_lowest].state == State::Taken) ++m_lowest;
    }
    // The next member's tree, when it is made, is fetched while this one is
    // used (nothing changes a tree that is made until it is taken).
    const CQ7DataModelItem* next = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_lowest < m_slots.size() && m_slots[m_lowest].state == State::Done) next = m_slots[m_lowest].tree.get();
    }
    ReadAhead();
    if (next) Warm(next, m_warming);
    return served;
}

void CMemberReadAhead::GiveBack(std::unique_ptr<CQ7DataModelItem> tree) noexcept
{
    if (!tree) return;
    if (m_serving) {
        try {
            bool idle = false;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_freeing.push_back(std::move(tree));
                idle = m_idle > 0;
            }
            if (idle) m_work.notify_one();
            return;
        } catch (const std::exception&) {
        }
    }
    tree.reset();
}
