// One IR code set: the codes of one hand-held remote control, with its
// manufacturer, name, model, a free description and its functions stored
// under their channel numbers; read and written as an IRL image.
#pragma once

#include "ir/CIRFunction.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

namespace CommLink {
class CReader;
class CWriter;
}  // namespace CommLink

namespace IR {

class CHandControl {
public:
    using FunctionMap = std::pmr::map<std::uint16_t, CIRFunction>;

    // The IRL header's fixed text fields.
    static constexpr std::uint32_t kManufacturerSize = 31;
    static constexpr std::uint32_t kNameSize = 21;
    static constexpr std::uint32_t kModelSize = 21;
    // The highest channel a shift may reach without being allowed beyond.
    static constexpr std::uint16_t kHighestChannel = 255;

    CHandControl() = default;
    // The function map kept in the memory given (the functions added keep
    // theirs where they were made); a copy keeps its own on the heap.
    explicit CHandControl(std::pmr::memory_resource* memory) : m_functions(memory) {}
    CHandControl(const CHandControl&) = default;
    CHandControl& operator=(const CHandControl&) = default;
    virtual ~CHandControl() = default;

    // Empties the four texts and removes all functions.
    void Clear();

    std::string GetManufacturer() const { return m_manufacturer; }
    std::string GetName() const { return m_name; }
    std::string GetModel() const { return m_model; }
    std::string GetDescription() const { return m_description; }
    void SetManufacturer(const std::string& text) { m_manufacturer = text; }
    void SetName(const std::string& text) { m_name = text; }
    void SetModel(const std::string& text) { m_model = text; }
    void SetDescription(const std::string& text) { m_description = text; }

    // Stores a copy of the function under the channel, its number set to
    // the channel; a function stored there already is assigned to. The
    // function stored under the channel is returned.
    CIRFunction* AddFunction(std::uint16_t channel, const CIRFunction& function);
    CIRFunction* AddFunction(std::uint16_t channel, CIRFunction&& function);
    // The function under the channel, or null.
    CIRFunction* FindFunction(std::uint16_t channel);
    const CIRFunction* FindFunction(std::uint16_t channel) const;
    const FunctionMap& Functions() const { return m_functions; }
    FunctionMap::const_iterator begin() const { return m_functions.begin(); }
    FunctionMap::const_iterator end() const { return m_functions.end(); }

    // Reads an IRL image from the reader's position: the header, then (unless
    // headerOnly) the function records up to the stream's end. False when
    // the header is short or the stream ends inside a function record.
    bool Read(CommLink::CReader& reader, bool headerOnly = false);
    // Writes the IRL image, the functions in ascending channel order.
    bool Write(CommLink::CWriter& writer) const;
    // The same image laid out in memory (the buffer's room is reused): false,
    // with the bytes up to it and the trace of Write, when a function has no
    // patterns.
    bool GetImage(std::vector<std::uint8_t>& bytes) const;
    // The image's header alone (the fixed text fields and the description)
    // as GetImage lays it out before the function records.
    void GetHeaderImage(std::vector<std::uint8_t>& bytes) const;

    // The bytes the functions occupy in an IR device.
    bool GetFunctionsDataSize(bool compressed, std::uint32_t& size) const;
    // The functions' bytes plus the lengths of manufacturer, name and model.
    bool GetIRDataSize(bool compressed, std::uint32_t& size) const;

    // Moves the functions at the channel and above up by one; false, with
    // nothing changed, when one would pass 255 (unless allowed) or 65,535.
    bool ShiftChannelsUp(std::uint16_t channel, bool allowBeyond255);
    // Moves the functions at the channel and above down by one, the one
    // moving from the channel replacing the one just below it; false, with
    // nothing changed, when one would reach 0 (unless allowed) or pass it.
    bool ShiftChannelsDown(std::uint16_t channel, bool allowChannel0);

private:
    std::string m_manufacturer;
    std::string m_name;
    std::string m_model;
    std::string m_description;
    FunctionMap m_functions;
};

}  // namespace IR
