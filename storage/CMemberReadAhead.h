// The XML members of one archive that are about to be read in a known order
// (the pages an open loads one by one), parsed ahead on a few worker threads
// while the caller builds objects from the members before them. The bytes
// are read from the archive on the caller's thread only, a window of texts
// ahead of the member it asks for; each text is parsed into its tree by a
// reader of the thread that takes it, exactly as DoOpenAndParse parses it.
// A member the caller asks for before its text is read, or asks for a second
// time, is not served here: the caller reads it as ever.
//
// Trees handed back are freed on the worker threads, where their items were
// made; what is left when the read-ahead ends is freed there too.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "platform/Variant.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTransportController;
class CXmlTransport;

class CMemberReadAhead {
public:
    // The members (in the order they will be asked for) of the document the
    // key names; the controller must outlive the read-ahead. threads: the
    // most worker threads to take. Without threads, or for a document whose
    // members are not XML texts of an archive, nothing is served.
    // keepDepth: 0 parses each text whole, as DoOpenAndParse does; above 0
    // items are made only down to that depth, as OpenAndOutline makes them.
    CMemberReadAhead(CTransportController& controller, std::int32_t key, std::vector<std::string> members,
                     unsigned threads, int keepDepth = 0);
    // Stops the threads; the trees not taken are freed on them first.
    ~CMemberReadAhead();
    CMemberReadAhead(const CMemberReadAhead&) = delete;
    CMemberReadAhead& operator=(const CMemberReadAhead&) = delete;

    // The most worker threads a read-ahead takes by default.
    static constexpr unsigned kReadThreads = 2;
    // The threads worth taking for so many members: 0 for a few.
    static unsigned ThreadsFor(std::size_t members);

    std::int32_t Key() const { return m_key; }
    // Whether any member is served (threads were had, the members are XML
    // texts of an archive).
    bool Serving() const { return m_serving; }
    // The member's result as DoOpenAndParse (or OpenAndOutline) gives it
    // (the result and the tree): true when it is served here, false when the caller must read
    // it itself. A member served once is not served again.
    bool Take(const std::string& member, HRESULT* result, std::unique_ptr<CQ7DataModelItem>* tree);
    // A tree the caller is done with, freed on a worker thread.
    void GiveBack(std::unique_ptr<CQ7DataModelItem> tree) noexcept;

private:
    enum class State { Unread, Queued, Parsing, Done, Taken };
    struct Slot {
        State state = State::Unread;
        VARIANT text;
        HRESULT result = E_FAIL;
        bool failed = false;  // reading or parsing threw: not served
        std::unique_ptr<CQ7DataModelItem> tree;
    };

    void Start(unsigned threads);
    void Stop() noexcept;
    // Reads the texts of the window ahead of the first member not taken.
    void ReadAhead();
    void WorkerLoop(CXmlTransport& reader);
    void Parse(CXmlTransport& reader, Slot& slot) noexcept;

    CTransportController& m_controller;
    std::int32_t m_key;
    int m_keepDepth;
    std::vector<std::string> m_members;
    std::map<std::string, std::vector<std::size_t>> m_byName;
    std::vector<Slot> m_slots;
    std::size_t m_read = 0;    // texts read (or passed over) up to here
    std::size_t m_lowest = 0;  // the first member not taken
    bool m_serving = false;

    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_parsed;
    std::deque<std::size_t> m_queue;
    std::vector<std::unique_ptr<CQ7DataModelItem>> m_freeing;
    bool m_stopping = false;
    bool m_waiting = false;  // the caller waits for a member a worker parses
    unsigned m_idle = 0;     // workers waiting for work
    // [0] parses on the caller's thread (a member it waits for that no
    // worker has begun), the rest belong to the workers.
    std::vector<std::unique_ptr<CXmlTransport>> m_readers;
    std::vector<std::thread> m_workers;
    std::vector<const CQ7DataModelItem*> m_warming;  // scratch
};
