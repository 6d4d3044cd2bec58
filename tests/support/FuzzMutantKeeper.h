// Keeps the input a fuzz-drive test is about to run, so that one which
// brings the process down (an ASan report, a crash, a hang killed by the
// test runner) can be replayed: the bytes are written to one file per test
// before each run, and the file is removed when the test ends normally.
// The file lies in RVL_FUZZ_KEEP_DIR, else in the temporary folder; its
// path is printed once when the test starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace RavlinTestSupport {

class FuzzMutantKeeper {
public:
    // name: a short plain name of the test, used in the file name.
    explicit FuzzMutantKeeper(const std::string& name);
    FuzzMutantKeeper(const FuzzMutantKeeper&) = delete;
    FuzzMutantKeeper& operator=(const FuzzMutantKeeper&) = delete;
    ~FuzzMutantKeeper();

    // Writes the input (replacing the previous one) and notes its index.
    void Keep(std::size_t index, const std::uint8_t* data, std::size_t size);
    void Keep(std::size_t index, std::string_view bytes)
    {
        Keep(index, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace RavlinTestSupport
