#include "app/CHeapPrefault.h"

#include "platform/threading/WorkerCpu.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace {

// The highest thresholds the C library's allocator raises its own to as
// mapped blocks are freed (mapping 32 MiB on 64-bit systems, trimming twice
// that).
constexpr int kMappingThreshold = 32 << 20;
constexpr int kTrimThreshold = 64 << 20;

}  // namespace

CHeapPrefault::CHeapPrefault(std::size_t bytes)
{
    if (bytes == 0 || bytes >= static_cast<std::size_t>(kMappingThreshold)) return;
    // Pieces of the heap proper, whose pages the allocator hands out again
    // once they are freed (a mapped block would go back to the system).
    if (mallopt(M_MMAP_THRESHOLD, kMappingThreshold) == 0 || mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 0) return;
    // The thresholds stay for the run whatever follows: without the block
    // or its worker nothing is prefaulted, and the allocator works on.
    try {
        const std::size_t count = (bytes + kPieceBytes - 1) / kPieceBytes;
        m_pieces.reserve(count);
        m_pieceBytes.reserve(count);
        for (std::size_t at = 0; at < bytes; at += kPieceBytes) {
            const std::size_t size = std::min(kPieceBytes, bytes - at);
            auto* piece = static_cast<unsigned char*>(std::malloc(size));
            if (piece == nullptr) break;  // the pieces had so far are prefaulted
            m_pieces.push_back(piece);
            m_pieceBytes.push_back(size);
        }
    } catch (const std::exception&) {
        Release();
        return;
    }
    if (m_pieces.empty()) return;
    try {
        // Off the main thread's CPU, which it would otherwise take over.
        m_worker = Threading::StartOffCreatorCpu([this] { WritePieces(); });
    } catch (const std::exception&) {
        // Without a thread there is nothing to gain: the block goes back.
        Release();
    }
}

CHeapPrefault::~CHeapPrefault() { Release(); }

void CHeapPrefault::WritePieces()
{
    for (std::size_t piece = 0; piece < m_pieces.size(); ++piece) {
        const std::size_t written = Touch(m_pieces[piece], m_pieceBytes[piece]);
        const std::lock_guard<std::mutex> hold(m_lock);
        m_touched += written;
        m_written = piece + 1;
        if (m_giveBackWritten) GiveBackUpTo(m_written);
    }
}

void CHeapPrefault::GiveBackUpTo(std::size_t end)
{
    for (; m_givenBack < end; ++m_givenBack) {
        std::free(m_pieces[m_givenBack]);
        m_pieces[m_givenBack] = nullptr;
    }
}

std::size_t CHeapPrefault::ReleaseWritten()
{
    if (m_pieces.empty()) return 0;
    const std::lock_guard<std::mutex> hold(m_lock);
    const std::size_t first = m_givenBack;
    GiveBackUpTo(m_written);
    m_giveBackWritten = true;
    std::size_t bytes = 0;
    for (std::size_t piece = first; piece < m_givenBack; ++piece) bytes += m_pieceBytes[piece];
    return bytes;
}

bool CHeapPrefault::Holds() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_givenBack < m_pieces.size();
}

std::size_t CHeapPrefault::Release()
{
    if (m_worker.joinable()) m_worker.join();
    // The worker has ended: what it did not give back goes now.
    GiveBackUpTo(m_pieces.size());
    m_pieces.clear();
    m_pieceBytes.clear();
    m_written = 0;
    m_givenBack = 0;
    m_giveBackWritten = false;
    return std::exchange(m_touched, 0);
}

std::size_t CHeapPrefault::Touch(unsigned char* block, std::size_t bytes)
{
    if (block == nullptr) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t step = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    for (std::size_t at = 0; at < bytes; at += step) std::memset(block + at, 0, std::min(step, bytes - at));
    return bytes;
}
