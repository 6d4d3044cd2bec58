// panelsim's IR device of the legacy bus. It answers the version ("VER"
// CR: "IRD 2.10" CR LF) and memory ("*!09!" CR LF: 0xF0, the free bytes as
// 32 bits, their check byte, CR) texts, and the IR commands 0xAF 0xE0
// <command> <three bytes>:
//   0x17 compression check -> 0xBC (0x00 without compression)
//   0x14 "CLR" clear memory -> 0xB7
//   0x10 free-space request -> 0xBC (0x00 when there is no room)
//   0x11 function block (one byte more) -> 0xB8, then the pattern headers
//        and their data, 0xB8 after each 32-byte chunk but a pattern's last,
//        and the two checksum bytes -> 0xBC when they match
//   0x13 memory query -> 0xB8 and the free bytes (16-bit)
//   0x15 learn: each stored function as 0x01, number, length, body,
//        checksum; ACK (0x06) moves on, NAK (0x15) sends it again, STOP
//        (0x18) ends; 0x18 after the last.
// Functions loaded are stored, so that a learn gives them back.
#pragma once

#include "LegacyBusPeer.h"

#include <map>
#include <string>

namespace PanelSim {

struct SLegacyFaults {
    bool noCompression = false;
    bool busy = false;          // no room for any function; memory reports 0
    bool split = false;         // every answer goes byte by byte
    int badSums = 0;            // the first N learn frames and memory answers carry a wrong check
    int nakBlock = -1;          // this data chunk (counted per pattern) is refused with 0x15
    long silentAfter = -1;      // no answers after this many commands
    int learnStopAfter = -1;    // the learn list ends after this many functions
    bool wrongChecksumAnswer = false;  // the loaded function's checksum is answered with 0x00
};

class CLegacyIRDevice : public CLegacyBusPeer {
public:
    CLegacyIRDevice(std::uint16_t number, SLegacyFaults faults, std::uint32_t freeBytes);

    void Feed(const std::uint8_t* bytes, std::size_t length) override;
    bool AtCommandBoundary() const override { return m_mode == Mode::Command && m_command.empty(); }

    // Adds a generated function of the number (for learning without a load first).
    void AddGeneratedFunction(std::uint8_t number);
    std::uint16_t Number() const { return m_number; }

private:
    enum class Mode { Command, FunctionBlock, PatternHeader, PatternData, Checksum, Learn };

    void Answer(const Bytes& bytes);
    void OnByte(std::uint8_t byte);
    void OnCommand();
    void OnText(const std::string& line);
    void SendLearnFrame();
    void OnLearnAnswer(std::uint8_t byte);
    void StoreFunction();

    std::uint16_t m_number;
    SLegacyFaults m_faults;
    std::uint32_t m_freeBytes;
    long m_commands = 0;
    Mode m_mode = Mode::Command;
    Bytes m_command;
    std::string m_text;
    // The function being loaded.
    std::uint8_t m_function = 0;
    std::uint16_t m_functionSize = 0;
    int m_patternsLeft = 0;
    Bytes m_body;              // pattern count - 1, then headers and data, as learned back
    Bytes m_header;
    std::uint32_t m_dataLeft = 0;
    std::uint32_t m_chunkFill = 0;
    int m_chunkIndex = 0;
    Bytes m_checksum;
    std::map<std::uint8_t, Bytes> m_stored;
    // Learning.
    std::map<std::uint8_t, Bytes>::const_iterator m_learnNext;
    int m_learnSent = 0;
    int m_badSumsLeft = 0;
};

}  // namespace PanelSim
