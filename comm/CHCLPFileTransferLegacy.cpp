// The legacy transfers of the file-transfer front end: XModem through the
// controller's pass-through channel, the load commands by file kind, and
// the upload of a legacy controller's stored source code.
#include "comm/CHCLPFileTransfer.h"

#include "comm/CFileTransferLink.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/CLzwExpander.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace CommLink {

namespace {

// Accepts regular files only and leaves size as it was on failure, so callers test the result
// before storing it in m_dwRequiredSize.
bool FileSize(const std::string& path, std::uint32_t& size)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<std::uint32_t>(info.st_size);
    return true;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    out << in.rdbuf();
    // The flush brings out write errors, such as a full disk, before success is reported.
    // Inserting an empty stream buffer sets the fail bit, so copying an empty file returns false
    // too.
    return static_cast<bool>(out.flush());
}

}  // namespace

// Goes by the extension alone, in any letter case; the content is not read.
int CHCLPFileTransfer::GetLegacyFileKind(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot in a folder name is no extension: in "/a.b/main" the last dot is at 2 and the last
    // slash at 4, so the result is kNoKind.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return kNoKind;
    std::string extension = path.substr(dot);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 may be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".tok" || extension == ".vro") return kSourceKind;
    if (extension == ".rvl") return kProgramKind;
    if (extension == ".tsk") return kTaskKind;
    if (extension == ".fms") return kFmsKind;
    if (extension == ".abf") return kAbfKind;
    return kNoKind;
}

// An argument of 0 leaves the choice to the extension, while 2 and 6 override it, so "main.rvl"
// with 2 is treated as source. Any other value gives kNoKind, which the callers refuse.
int CHCLPFileTransfer::LegacyKindOf(const std::string& path, int kindArgument)
{
    if (kindArgument == 0) return GetLegacyFileKind(path);
    if (kindArgument == 2) return kSourceKind;
    if (kindArgument == 6) return kTaskKind;
    return kNoKind;
}

// Gives the command without its line end; InitializeXModemTransfer adds the carriage return. The
// slot is used by kSFlashCmd only: slot 3 gives "SFLASH3".
std::string CHCLPFileTransfer::LoadCommandText(int command, int flashSlot)
{
    switch (command) {
    case kSendCmd: return "SEND";
    case kLoadCmd: return "LOAD";
    case kBLoadCmd: return "BLOAD";
    case kDFlashCmd: return "DFLASH";
    case kBFlashCmd: return "BFLASH";
    case kSFlashCmd: {
        char text[32];
        std::snprintf(text, sizeof text, "SFLASH%d", flashSlot);
        return text;
    }
    case kSourceSendCmd: return "*!01!";
    case kSourceReceiveCmd: return "*!02!";
    case kFmsSendCmd: return "#(13)";
    case kFmsReceiveCmd: return "#(14)";
    case kAbfSendCmd: return "#(15)";
    default: return std::string();
    }
}

// Claims the front end for one XModem transfer. Everything that fails after this call has to
// release m_busy again. The port is stored twice because EnablePassThru reads m_port while sends
// to the target read m_legacyPort.
void CHCLPFileTransfer::SetLegacyTarget(std::uint16_t device, std::uint16_t port, std::uint16_t system)
{
    m_busy = true;
    m_legacyMode = true;
    m_legacyDevice = device;
    m_legacyPort = port;
    m_legacySystem = system;
    m_ownDevice = 0;
    m_port = port;
    m_xmodemBytesDone = 0;
}

// Picks the load command from the file kind, then opens the file and starts. m_loadCommand stays
// significant until the end: it also decides the message type, the handling of received blocks and
// the closing steps in FinishXModem.
int CHCLPFileTransfer::SendLegacyFile(const std::string& localPath, std::uint16_t device, std::uint16_t port,
                                      std::uint16_t system, int kindArgument)
{
    if (!ValidateSourcePath(localPath)) return 0;
    std::uint32_t size = 0;
    if (!FileSize(localPath, size)) return 0;
    m_dwRequiredSize = size;
    const int kind = LegacyKindOf(localPath, kindArgument);
    switch (kind) {
    case kSourceKind: m_loadCommand = kSourceSendCmd; break;
    case kProgramKind: m_loadCommand = kLoadCmd; break;
    case kFmsKind: m_loadCommand = kFmsSendCmd; break;
    case kAbfKind: m_loadCommand = kAbfSendCmd; break;
    // Task files and unknown kinds end here, before the front end is marked busy, so there is
    // nothing to release.
    default: return 0;
    }
    SetLegacyTarget(device, port, system);
    if (!m_fileReader.Open(localPath)) {
        m_busy = false;
        return 0;
    }
    return StartLegacyTransfer(kind);
}

// The counterpart of SendLegacyFile, for source, program and FMS files; the other kinds are
// refused before the local file is created or emptied.
int CHCLPFileTransfer::ReceiveLegacyFile(const std::string& localPath, std::uint16_t device, std::uint16_t port,
                                         std::uint16_t system, int kindArgument)
{
    if (!ValidateSourcePath(localPath)) return 0;
    const int kind = LegacyKindOf(localPath, kindArgument);
    switch (kind) {
    case kSourceKind:
        m_loadCommand = kSourceReceiveCmd;
        m_xmodem.SetEOTsToEnd(2);
        break;
    case kProgramKind:
        m_loadCommand = kSendCmd;
        m_xmodem.SetEOTsToEnd(3);
        break;
    case kFmsKind: m_loadCommand = kFmsReceiveCmd; break;
    default: return 0;
    }
    // The size is not known in advance; 0 makes the progress texts leave out the total.
    m_dwRequiredSize = 0;
    SetLegacyTarget(device, port, system);
    if (!m_fileWriter.Open(localPath, CFileWriter::GenericWrite, CFileWriter::CreateAlways, 0600)) {
        m_busy = false;
        return 0;
    }
    return StartLegacyTransfer(kind);
}

// Sends a file with a command chosen by flags, whatever its extension. It does not go through
// StartLegacyTransfer, so it uses neither master mode nor the panel wakeup.
int CHCLPFileTransfer::SendLegacyLoadFile(const std::string& localPath, std::uint16_t device, std::uint16_t port,
                                          std::uint16_t system, int flags, int flashSlot)
{
    if (!ValidateSourcePath(localPath)) return 0;
    std::uint32_t size = 0;
    if (!FileSize(localPath, size)) return 0;
    m_dwRequiredSize = size;
    SetLegacyTarget(device, port, system);
    m_flashSlot = flashSlot;
    // Bit 1 selects the flash commands, and there a slot other than 0 outranks bit 2. Flags 3 with
    // slot 0 gives BFLASH, flags 3 with slot 2 gives SFLASH2, flags 1 with slot 0 gives DFLASH.
    // Without bit 1 the slot is ignored: flags 2 gives BLOAD and 0 gives LOAD.
    if (flags & 1)
        m_loadCommand = flashSlot != 0 ? kSFlashCmd : (flags & 2) ? kBFlashCmd : kDFlashCmd;
    else
        m_loadCommand = (flags & 2) ? kBLoadCmd : kLoadCmd;
    if (!m_fileReader.Open(localPath)) {
        m_busy = false;
        return 0;
    }
    if (!EnablePassThru(device, true)) return EndFailedStart(false);
    return InitializeXModemTransfer() ? 1 : EndFailedStart(true);
}

// Runs the steps in a fixed order: master mode for source files, the pass-through channel, the
// wakeup for program files, then the load command. Each failure tells EndFailedStart which of
// these were reached, so only they are undone.
int CHCLPFileTransfer::StartLegacyTransfer(int kind)
{
    const bool masterMode = kind == kSourceKind;
    if (masterMode && !InitVARROTransfer(true)) return EndFailedStart(false);
    if (!EnablePassThru(m_legacyDevice, true)) return EndFailedStart(false, masterMode);
    if (kind == kProgramKind && !DoPanelWakeup()) return EndFailedStart(true);
    return InitializeXModemTransfer() ? 1 : EndFailedStart(true, masterMode);
}

// Returns 0 in every case so that callers can return its result directly. The channel is closed
// before master mode is switched off, the reverse of the order in which they were opened.
int CHCLPFileTransfer::EndFailedStart(bool passThruOpen, bool masterMode)
{
    // A start that did not get through leaves nothing running: the files
    // are closed, the channel it opened is closed again, and the front end
    // is free for the next transfer.
    m_fileReader.Close();
    m_fileWriter.Close();
    if (passThruOpen) EnablePassThru(m_legacyDevice, false);
    if (masterMode) InitVARROTransfer(false);
    m_legacyMode = false;
    m_busy = false;
    return 0;
}

// Sends the load command and sets the XModem exchange going, then returns while the blocks are
// still to come. The pass-through channel must be open by now.
int CHCLPFileTransfer::InitializeXModemTransfer()
{
    int result = 1;
    try {
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        if (m_loadCommand == kSourceSendCmd) {
                    result = SendMemoryCommand(ownDevice, ownSystem) ? 1 : 0;
        }
        // The block reader for source code keeps state between calls of OnXModemData, so what an
        // earlier receive left must go before the first block.
        if (m_loadCommand == kSourceReceiveCmd) m_sourceInfo.Reset();
        const bool receiving = ReceivesFromDevice();
        // A sender waits for the device's 'C' before the device has its
        // command: a device that asks at once is not ignored (an XModem
        // receiver asks again only after ten seconds or more).
        if (result == 1 && !receiving) m_xmodem.Send();
        if (result == 1) {
            const std::string text = LoadCommandText(m_loadCommand, m_flashSlot) + "\r";
            // These three commands travel as string messages, the others as command messages:
            // kSendCmd goes out as the string "SEND" plus a carriage return, kLoadCmd as a command
            // message with "LOAD" plus a carriage return.
            const bool asString = m_loadCommand == kSendCmd || m_loadCommand == kSourceSendCmd ||
                                  m_loadCommand == kSourceReceiveCmd;
            if (asString) {
                CHCLPStringMsgToDevice message(m_legacyDevice, m_legacyPort, m_legacySystem, ownDevice, 1, ownSystem,
                                               text.c_str());
                result = m_connection->SendMsg(message) ? 1 : 0;
            } else {
                CHCLPCommandMsgToDevice message(m_legacyDevice, m_legacyPort, m_legacySystem, ownDevice, 1, ownSystem,
                                                text.c_str());
                result = m_connection->SendMsg(message) ? 1 : 0;
            }
        }
        // Takes back the Send() above: without its command the device will not ask for blocks, and
        // the machine must not keep waiting for it.
        if (result != 1 && !receiving) m_xmodem.Reset();
        Pause(500);
        // When receiving, this side has to ask first. The request is sent after the pause, which
        // gives the device time to act on the command before it is asked for data.
        if (result == 1 && receiving) {
            const std::uint8_t start = CXModemStateMachine::kCRCRequest;
            result = SendToTarget(&start, 1);
        }
    } catch (const CommLinkException& e) {
        clTrace("InitializeXModemTransfer caught a CommLinkException %s\n", e.what());
    }
    return result;
}

// Sends the six bytes one message at a time and stops at the first that is not accepted. Returns 1
// only if all six went out.
int CHCLPFileTransfer::DoPanelWakeup()
{
    try {
        Pause(500);
        const std::uint8_t bytes[] = {0x1B, 0x0D, 0x1B, 0x0D, 0x1B, 0x0D};
        int result = 0;
        for (std::uint8_t byte : bytes) {
            result = SendToTarget(&byte, 1);
            if (!result) break;
        }
        return result;
    } catch (const CommLinkException& e) {
        clTrace("DoPanelWakeup caught a CommLinkException %s\n", e.what());
        return 0;
    }
}

// Switches master mode with MMON or MMOFF. It pauses for 500 before either, so closing a source
// transfer blocks the calling thread as well. Returns 1 if the message was accepted, not when the
// controller has acted on it.
int CHCLPFileTransfer::InitVARROTransfer(bool on)
{
    try {
        Pause(500);
        clTrace("Master Mode %s:  System %d, Device %d \n", on ? "ON" : "OFF", m_legacySystem, m_legacyDevice);
        std::uint16_t ownDevice = 0, ownSystem = 0;
        m_connection->GetDeviceAddress(ownDevice, ownSystem);
        CHCLPCommandMsgToDevice message(m_legacyDevice, m_legacyPort, m_legacySystem, ownDevice, 1, ownSystem,
                                        on ? "MMON" : "MMOFF");
        return m_connection->SendMsg(message) ? 1 : 0;
    } catch (const CommLinkException& e) {
        clTrace("InitVARROTransfer caught a CommLinkException %s\n", e.what());
        return 0;
    }
}

void CHCLPFileTransfer::OnXModemResponse(std::uint8_t byte)
{
    // An EOT sent again for a NAK gets its own wait for the answer.
    if (byte == CXModemStateMachine::kEOT) {
        // The wait is armed before the EOT is sent, so the answer cannot come before its wait has
        // begun. Outside the end phase m_endPending is false and the watchdog is left alone.
        std::lock_guard guard(m_endLock);
        if (m_endPending && m_endWatchdog) m_endWatchdog->Arm(kEndAnswerWaitMs);
    }
    try {
        SendToTarget(&byte, 1);
    } catch (const CommLinkException& e) {
        clTrace("OnXModemResponse caught a CommLinkException %s\n", e.what());
    }
}

bool CHCLPFileTransfer::OnXModemEndAskedAgain()
{
    // The receiver's wait starts again now, not after the pause before the
    // EOT that answers it: the end is not taken as quiet meanwhile.
    std::lock_guard guard(m_endLock);
    // False means the end is already settled, by an acknowledgement or by the wait running out;
    // the wait must not be started again after that.
    if (!m_endPending) return false;
    if (m_endWatchdog) m_endWatchdog->Arm(kEndAnswerWaitMs);
    return true;
}

void CHCLPFileTransfer::OnXModemSendBlock(const std::uint8_t* bytes, std::uint32_t length)
{
    try {
        SendToTarget(bytes, static_cast<std::uint16_t>(length));
    } catch (const CommLinkException& e) {
        clTrace("OnXModemSendBlock caught a CommLinkException %s\n", e.what());
    }
    ReportXModemProgress(length);
}

// Returns true for a full block only. If 40 bytes are left and 128 are asked for, bytesRead is 40
// and the result false; at the end of the file, or after a read error, bytesRead is 0.
bool CHCLPFileTransfer::OnXModemReadBlock(std::uint8_t /*block*/, std::uint8_t* buffer, std::uint32_t length,
                                          std::uint32_t& bytesRead)
{
    bytesRead = 0;
    const bool read = m_fileReader.Read(buffer, length, &bytesRead);
    if (!read) bytesRead = 0;
    return read && bytesRead == length;
}

void CHCLPFileTransfer::OnXModemData(const std::uint8_t* bytes, std::uint32_t length)
{
    if (length != CXModemStateMachine::kBlockSize) return;
    if (m_loadCommand == kSourceReceiveCmd) {
        // TakeBlock is given the writer because the source stream carries more than file bytes,
        // such as its length and protection. The test for an empty source comes first, so a
        // controller without any is not reported as one with a password.
        if (!m_sourceInfo.TakeBlock(bytes, length, m_fileWriter)) {
            if (m_sourceInfo.GetSourceLength() == 0 && m_sourceInfo.GetBytesWritten() == 0)
                ReportError("No source code is available!");
            else if (m_sourceInfo.IsProtected())
                ReportError("Source code requires Password or Password is invalid!");
            else
                ReportError("An unexpected FileTransfer Error Occurred!");
            return;
        }
    } else {
        std::uint32_t written = 0;
        // A block that was not written is not counted either. If none is counted, FinishXModem
        // reports an error instead of a completed transfer.
        if (!m_fileWriter.Write(bytes, length, &written)) return;
    }
    ReportXModemProgress(length);
}

void CHCLPFileTransfer::ReportXModemProgress(std::uint32_t count)
{
    const std::uint32_t required = m_dwRequiredSize;
    m_xmodemBytesDone += count;
    // The sum can pass the file size because whole transmissions are counted. With 300 required
    // and 256 done, another 133 makes 389, which is cut to 300.
    if (required != 0) m_xmodemBytesDone = std::min(m_xmodemBytesDone, required);
    if (!m_listener) return;
    char text[128];
    if (required != 0)
        std::snprintf(text, sizeof text, "Transferred %ld Bytes of %ld", static_cast<long>(m_xmodemBytesDone),
                      static_cast<long>(required));
    else
        std::snprintf(text, sizeof text, "Transferred %ld Bytes", static_cast<long>(m_xmodemBytesDone));
    m_listener->OnTransferProgress(text, m_xmodemBytesDone, required);
}

// Receiving is finished at once. Sending is not: the file is closed, but the channel stays open
// until OnXModemEndAcknowledged or OnEndAnswerWaitOver calls FinishXModem.
void CHCLPFileTransfer::OnXModemComplete()
{
    if (ReceivesFromDevice()) {
        FinishXModem();
        return;
    }
    // The receiver may still answer the EOTs (a NAK asks for another): the
    // channel stays open until it has, or stays quiet.
    m_fileReader.Close();
    std::lock_guard guard(m_endLock);
    // Made once and reused by later transfers. Its callback holds a plain pointer to this object,
    // so the watchdog must not outlive it.
    if (!m_endWatchdog)
        m_endWatchdog =
            std::make_unique<CAnswerWatchdog>([this](std::uint64_t generation) { OnEndAnswerWaitOver(generation); });
    // Set before the watchdog is armed and under the same lock, so an expiry cannot find the end
    // not yet pending and be dropped.
    m_endPending = true;
    m_endWatchdog->Arm(kEndAnswerWaitMs);
}

void CHCLPFileTransfer::OnEndAnswerWaitOver(std::uint64_t generation)
{
    {
        std::lock_guard guard(m_endLock);
        // Taken already, the watchdog on its way out, or armed again since
        // this expiry: the receiver still has its time to answer.
        if (!m_endPending || !m_endWatchdog || generation != m_endWatchdog->Generation()) return;
        // Clearing the flag under the lock claims the end: an acknowledgement arriving now finds
        // it false and returns, so FinishXModem runs once. It is called after the lock is released
        // because it pauses, sends messages and calls the listener.
        m_endPending = false;
    }
    FinishXModem();
}

// Gives 0 as long as no watchdog has been made, that is, before the first completed send.
std::uint64_t CHCLPFileTransfer::GetEndWaitGeneration()
{
    std::lock_guard guard(m_endLock);
    return m_endWatchdog ? m_endWatchdog->Generation() : 0;
}

// The early way out of the end phase. It claims m_endPending just as OnEndAnswerWaitOver does, and
// a late or repeated acknowledgement finds the flag cleared and does nothing.
void CHCLPFileTransfer::OnXModemEndAcknowledged()
{
    {
        std::lock_guard guard(m_endLock);
        if (!m_endPending) return;
        m_endPending = false;
        if (m_endWatchdog) m_endWatchdog->Disarm();
    }
    FinishXModem();
}

// The common end of sending and receiving. The files are closed first, so that written data is out
// before the source is expanded, and the channel and master mode are released before the listener
// is told anything.
void CHCLPFileTransfer::FinishXModem()
{
    m_fileReader.Close();
    m_fileWriter.Close();
    m_busy = false;
    EnablePassThru(m_legacyDevice, false);
    if (m_loadCommand == kSourceSendCmd || m_loadCommand == kSourceReceiveCmd) InitVARROTransfer(false);
    if (!m_listener) return;
    if (m_xmodemBytesDone == 0) {
        m_listener->OnTransferError("File Transfer Terminated - No valid byte blocks transferred!");
        return;
    }
    if (m_loadCommand == kSourceReceiveCmd) {
        // The received file holds the compressed source: expand it in place.
        std::string temp;
        // This name is not entered in m_tempFiles, so DeleteTempFiles does not know it and the
        // unlink below has to remove it.
        if (!MakeTempFileName(temp)) {
            m_listener->OnTransferError("Failed to get temporary file!");
            return;
        }
        // The expander reads the copy while it writes m_path, since the same file cannot be its
        // input and its output. A result of 0 from Expand means success.
        if (!CopyFile(m_path, temp)) {
            m_listener->OnTransferError("Failed to copy temporary file!");
        } else {
            CLzwExpander expander;
            if (expander.Expand(temp, m_path) != 0) m_listener->OnTransferError("Failed to decompress source code!");
        }
        ::unlink(temp.c_str());
    }
    const std::uint32_t required = m_dwRequiredSize;
    char text[128];
    if (required != 0)
        std::snprintf(text, sizeof text, "Transfer Complete - %ld of %ld Bytes Transferred",
                      static_cast<long>(m_xmodemBytesDone), static_cast<long>(required));
    else
        std::snprintf(text, sizeof text, "Transfer Complete - %ld Bytes Transferred",
                      static_cast<long>(m_xmodemBytesDone));
    m_listener->OnTransferProgress(text, m_xmodemBytesDone, required);
    m_listener->OnTransferComplete();
}

}  // namespace CommLink
