// The XML members of one archive save, written in the order they are handed
// over while their texts are made side by side. Each member's tree is made
// (by the caller's function, or handed over made), formatted and freed on a
// worker thread of its own, so that the members' texts come out as the XML
// transport formats them one by one; one writer thread puts the texts into
// the archive strictly in the order the members were queued, so the archive
// holds the same bytes as when every member is written in turn.
//
// The caller's own work on the archive (listing, copying or importing a
// member) waits for Flush, which also reports each member's result, in
// order, on the calling thread. Without threads (none to be had, or the
// document's members are not XML texts in an archive) every member is made
// and written on the calling thread as it is queued.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "platform/Variant.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTransportController;
class CXmlItemWriter;

class CMemberWriteQueue {
public:
    // Fills the empty root with the member's tree; S_OK when it is whole.
    // Runs on a worker thread: it may only read what nothing changes until
    // Flush returns.
    using MakeTree = std::function<HRESULT(CQ7DataModelItem* root)>;
    // Told on the thread that calls Flush, in the queue's order, with the
    // member's result (treeMade false when making its tree failed). The
    // result it gives back is the member's result for Flush.
    using Finished = std::function<HRESULT(HRESULT result, bool treeMade)>;

    // The document (by its key) the members go into; the controller must
    // outlive the queue. threads: the most worker threads to take (0: none).
    CMemberWriteQueue(CTransportController& controller, std::int32_t key, unsigned threads);
    // Stops the threads; the members not yet written are dropped.
    ~CMemberWriteQueue();
    CMemberWriteQueue(const CMemberWriteQueue&) = delete;
    CMemberWriteQueue& operator=(const CMemberWriteQueue&) = delete;

    // Queues a member whose tree the function makes.
    void Submit(const std::string& member, MakeTree make, Finished finished = {});
    // Queues a member with its tree made. formatFirst: its text is made
    // before those of the members queued ahead of it that no thread has
    // taken yet (a large member then does not wait for all of them); it is
    // written in its turn all the same.
    void Submit(const std::string& member, std::unique_ptr<CQ7DataModelItem> tree, Finished finished = {},
                bool formatFirst = false);
    // Waits until every member queued is written (or one has failed) and
    // tells each its result in order: S_OK, or the first result that is not
    // (nothing queued after it is written, and nothing is written after).
    HRESULT Flush();

    // The worker threads a save takes.
    static unsigned SaveThreads();

private:
    struct Job {
        std::string member;
        MakeTree make;
        std::unique_ptr<CQ7DataModelItem> tree;
        Finished finished;
        std::string text;
        // The text as the archive stores it, made by the writer ahead of
        // the member's turn (a member made first), when prepared.
        std::vector<std::uint8_t> prepared;
        bool isPrepared = false;
        HRESULT result = S_OK;
        bool treeMade = true;
        bool formatFirst = false;
        bool taken = false;      // a thread makes (or made) its text
        bool formatted = false;  // text (or result) ready for the writer
        bool written = false;    // in the archive (or failed)
    };

    void Start(unsigned threads);
    void Stop() noexcept;
    void Queue(std::unique_ptr<Job> job);
    // Makes and formats the job's text on a worker.
    static void Format(Job& job, CXmlItemWriter& writer);
    void Write(Job& job);
    // Makes the bytes of a formatted member ahead of its turn (the writer
    // would wait for the members before it otherwise).
    void Prepare(Job& job);
    // Takes the next job and makes its text (the lock held on entry and on
    // return); false when there is none to take.
    bool FormatNext(std::unique_lock<std::mutex>& lock, CXmlItemWriter& writer);
    void WorkerLoop();
    void WriterLoop();

    CTransportController& m_controller;
    std::int32_t m_key;
    bool m_sideBySide = false;

    std::mutex m_lock;
    std::condition_variable m_work;     // a job to format, or stopping
    std::condition_variable m_written;  // a job formatted (writer) or written (Flush)
    std::deque<std::unique_ptr<Job>> m_jobs;  // queued since the last Flush, in order
    std::deque<Job*> m_formatFirst;           // not taken yet, taken before the rest
    std::deque<Job*> m_toPrepare;             // made first and formatted, for the writer to prepare
    std::size_t m_untaken = 0;                // jobs no thread has taken
    std::size_t m_nextToFormat = 0;           // no job before it is left untaken but those to format first
    std::size_t m_nextToWrite = 0;
    std::size_t m_busy = 0;  // workers making a job's text
    bool m_failed = false;   // a job failed: nothing more is written
    HRESULT m_failure = S_OK;
    bool m_stopping = false;
    std::unique_ptr<CXmlItemWriter> m_flushWriter;  // the flushing thread's
    std::vector<std::thread> m_workers;
    std::thread m_writer;
};
