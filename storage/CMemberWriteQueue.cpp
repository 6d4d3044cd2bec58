#include "storage/CMemberWriteQueue.h"

#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "storage/xml/CXmlItemWriter.h"

#include "platform/threading/RunSlices.h"

#include <algorithm>
#include <exception>
#include <new>

namespace {

// The most threads a save formats members on.
constexpr unsigned kSaveThreads = 4;

// A list of at least twice this many children is freed in pieces of at
// least this many, on up to four threads.
constexpr std::size_t kFreePieceChildren = 4096;

// Frees a member's tree. The long lists of a large member (the map
// member's entries, some hundred thousand items) are freed in pieces side
// by side: one thread freeing them one by one would keep the save waiting
// well after the member's text is written.
void FreeTree(std::unique_ptr<CQ7DataModelItem> tree) noexcept
{
    if (!tree) return;
    const unsigned threads = Threading::SliceThreads();
    std::vector<CQ7DataModelItem*> items;
    try {
        std::size_t count = 0;
        for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
            const std::int32_t children = tree->ChildAt(i)->ChildCount();
            if (children >= static_cast<std::int32_t>(2 * kFreePieceChildren)) count += static_cast<std::size_t>(children);
        }
        if (threads < 2 || count == 0) return;
        items.reserve(count);
    } catch (...) {
        // No room for the list: the tree goes as a whole.
        return;
    }
    // Detached from their lists, the children are freed here, not with the tree.
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        CQ7DataModelItem* list = tree->ChildAt(i);
        if (list->ChildCount() < static_cast<std::int32_t>(2 * kFreePieceChildren)) continue;
        for (std::int32_t k = 0; k < list->ChildCount(); ++k) items.push_back(list->ChildAt(k));
        list->RemoveAllChildren(false);
    }
    tree.reset();
    const std::size_t pieces = std::max<std::size_t>(1, std::min<std::size_t>(threads, items.size() / kFreePieceChildren));
    auto release = [&items, pieces](std::size_t piece) noexcept {
        const std::size_t from = items.size() * piece / pieces;
        const std::size_t to = items.size() * (piece + 1) / pieces;
        for (std::size_t k = from; k < to; ++k) delete items[k];
    };
    Threading::RunSlices(pieces, release);
}

}  // namespace

unsigned CMemberWriteQueue::SaveThreads()
{
    return std::min(kSaveThreads, std::max(1u, std::thread::hardware_concurrency()));
}

CMemberWriteQueue::CMemberWriteQueue(CTransportController& controller, std::int32_t key, unsigned threads)
    : m_controller(controller), m_key(key)
{
    // Side by side only where DoWrite would format an XML text into an
    // archive member: every other document is written as DoWrite writes it.
    if (threads > 0 && m_controller.WritesXmlMembers(m_key)) Start(threads);
}

CMemberWriteQueue::~CMemberWriteQueue() { Stop(); }

void CMemberWriteQueue::Start(unsigned threads)
{
    try {
        m_writer = std::thread([this] { WriterLoop(); });
        m_sideBySide = true;
        m_workers.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) m_workers.emplace_back([this] { WorkerLoop(); });
    } catch (const std::exception&) {
        // No thread to be had: with the writer alone, or nothing, members
        // are made on the threads there are.
        if (!m_sideBySide) return;
        if (m_workers.empty()) {
            Stop();
            m_stopping = false;
            m_sideBySide = false;
        }
    }
}

void CMemberWriteQueue::Stop() noexcept
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_work.notify_all();
    m_written.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
    if (m_writer.joinable()) m_writer.join();
}

void CMemberWriteQueue::Submit(const std::string& member, MakeTree make, Finished finished)
{
    auto job = std::make_unique<Job>();
    job->member = member;
    job->make = std::move(make);
    job->finished = std::move(finished);
    Queue(std::move(job));
}

void CMemberWriteQueue::Submit(const std::string& member, std::unique_ptr<CQ7DataModelItem> tree, Finished finished,
                               bool formatFirst)
{
    auto job = std::make_unique<Job>();
    job->member = member;
    job->tree = std::move(tree);
    job->finished = std::move(finished);
    job->formatFirst = formatFirst;
    Queue(std::move(job));
}

void CMemberWriteQueue::Queue(std::unique_ptr<Job> job)
{
    if (!m_sideBySide) {
        // One by one, as DoWrite writes: nothing more once a member failed.
        if (m_failed) return;
        if (!job->tree) {
            job->tree.reset(new CQ7DataModelItem());
            job->result = job->make(job->tree.get());
            job->treeMade = job->result == S_OK;
        }
        if (job->result == S_OK) job->result = m_controller.DoWrite(m_key, job->member, job->tree.get(), nullptr);
        job->tree.reset();
        job->written = true;
        m_failed = job->result != S_OK;
        m_jobs.push_back(std::move(job));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_failed) return;
        if (job->formatFirst) m_formatFirst.push_back(job.get());
        m_jobs.push_back(std::move(job));
        ++m_untaken;
    }
    m_work.notify_one();
}

void CMemberWriteQueue::Format(Job& job, CXmlItemWriter& writer)
{
    try {
        if (!job.tree) {
            job.tree.reset(new CQ7DataModelItem());
            job.result = job.make(job.tree.get());
            job.make = nullptr;
            if (job.result != S_OK) {
                job.treeMade = false;
                job.tree.reset();
                return;
            }
        }
        std::string bytes;
        job.result = writer.Write(job.tree.get(), false, &bytes);
        if (SUCCEEDED(job.result)) job.text = std::move(bytes);
    } catch (const std::bad_alloc&) {
        job.tree.reset();
        job.result = E_OUTOFMEMORY;
    } catch (...) {
        job.tree.reset();
        job.result = E_UNEXPECTED;
    }
}

void CMemberWriteQueue::Prepare(Job& job)
{
    try {
        std::vector<std::uint8_t> bytes;
        if (m_controller.PrepareMemberText(m_key, job.text, &bytes) != S_OK) return;
        job.prepared = std::move(bytes);
        job.isPrepared = true;
        std::string().swap(job.text);
    } catch (...) {
        // Written from its text in its turn.
    }
}

void CMemberWriteQueue::Write(Job& job)
{
    try {
        if (job.isPrepared) {
            job.result = m_controller.WritePreparedMember(m_key, job.member, job.prepared);
            std::vector<std::uint8_t>().swap(job.prepared);
            return;
        }
        job.result = m_controller.WriteMemberText(m_key, job.member, VARIANT::Bstr(std::move(job.text)));
    } catch (const std::bad_alloc&) {
        job.result = E_OUTOFMEMORY;
    } catch (...) {
        job.result = E_UNEXPECTED;
    }
}

bool CMemberWriteQueue::FormatNext(std::unique_lock<std::mutex>& lock, CXmlItemWriter& writer)
{
    if (m_failed || m_untaken == 0) return false;
    Job* job = nullptr;
    if (!m_formatFirst.empty()) {
        job = m_formatFirst.front();
        m_formatFirst.pop_front();
    } else {
        while (m_jobs[m_nextToFormat]->taken) ++m_nextToFormat;
        job = m_jobs[m_nextToFormat++].get();
    }
    job->taken = true;
    --m_untaken;
    ++m_busy;
    lock.unlock();
    Format(*job, writer);
    // The tree goes on the thread that formatted it (a large one with
    // helpers), once its text is on its way to the archive.
    std::unique_ptr<CQ7DataModelItem> tree = std::move(job->tree);
    lock.lock();
    job->formatted = true;
    if (job->formatFirst && job->result == S_OK && !m_failed) {
        try {
            m_toPrepare.push_back(job);
        } catch (...) {
            // Written from its text in its turn.
        }
    }
    m_written.notify_all();
    lock.unlock();
    FreeTree(std::move(tree));
    lock.lock();
    --m_busy;
    m_written.notify_all();
    return true;
}

void CMemberWriteQueue::WorkerLoop()
{
    // The writer this thread formats with: a writer serves one thread.
    CXmlItemWriter writer;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || (!m_failed && m_untaken > 0); });
        if (m_stopping) return;
        FormatNext(lock, writer);
    }
}

void CMemberWriteQueue::WriterLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    auto nextFormatted = [this] { return m_nextToWrite < m_jobs.size() && m_jobs[m_nextToWrite]->formatted; };
    for (;;) {
        m_written.wait(lock, [&] { return m_stopping || (!m_failed && (nextFormatted() || !m_toPrepare.empty())); });
        if (m_stopping) return;
        if (!nextFormatted()) {
            // Waiting for the member whose turn it is: a large member made
            // first is made ready meanwhile.
            Job* early = m_toPrepare.front();
            m_toPrepare.pop_front();
            if (early->written) continue;
            lock.unlock();
            Prepare(*early);
            lock.lock();
            continue;
        }
        Job* job = m_jobs[m_nextToWrite].get();
        lock.unlock();
        if (job->result == S_OK) Write(*job);
        lock.lock();
        job->written = true;
        ++m_nextToWrite;
        if (job->result != S_OK) m_failed = true;
        m_written.notify_all();
    }
}

HRESULT CMemberWriteQueue::Flush()
{
    std::deque<std::unique_ptr<Job>> done;
    if (m_sideBySide) {
        // The flushing thread makes texts too while it waits.
        if (!m_flushWriter) m_flushWriter = std::make_unique<CXmlItemWriter>();
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_failed && m_nextToWrite < m_jobs.size()) {
            if (!FormatNext(lock, *m_flushWriter)) m_written.wait(lock);
        }
        // After a failure the workers take nothing more; those still making
        // a member's text are waited for (once every job is written, none
        // is: what they may still free is their own).
        m_untaken = 0;
        m_formatFirst.clear();
        if (m_failed) m_written.wait(lock, [this] { return m_busy == 0; });
        m_toPrepare.clear();
        done.swap(m_jobs);
        m_nextToFormat = 0;
        m_nextToWrite = 0;
    } else {
        done.swap(m_jobs);
    }
    HRESULT first = S_OK;
    for (const std::unique_ptr<Job>& job : done) {
        if (!job->written) break;
        const HRESULT hr = job->finished ? job->finished(job->result, job->treeMade) : job->result;
        if (hr != S_OK) {
            first = hr;
            break;
        }
    }
    if (first != S_OK) m_failure = first;
    return m_failed ? (m_failure != S_OK ? m_failure : E_FAIL) : S_OK;
}
