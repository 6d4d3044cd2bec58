#include "model/docmanager/CQ7ResourceEditWatch.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IQ7CommandRunner.h"
#include "model/hosts/IQ7ResourceEditObserver.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ResourceFile.h"
#include "model/resources/QXDMUtil.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <sys/stat.h>

namespace {

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return std::string();
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsTakeableCopy(const std::string& path, std::int32_t kind)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (kind != CQ7ResourceFile::kImage) return true;
    CImageBitmap bitmap;
    return SUCCEEDED(CImagingLibrary::LoadFile(path, bitmap));
}

}  // namespace

std::shared_ptr<CQ7ResourceEditWatch> CQ7ResourceEditWatch::Create(CQ7DocManager& manager, IQ7CommandRunner& runner,
                                                                   CDeliveryQueue& queue)
{
    return std::shared_ptr<CQ7ResourceEditWatch>(new CQ7ResourceEditWatch(manager, runner, queue));
}

CQ7ResourceEditWatch::~CQ7ResourceEditWatch()
{
    for (const auto& [watchId, panelId] : m_panelOfWatch) GenUtility::RemoveFileWatch(watchId);
}

HRESULT CQ7ResourceEditWatch::StartEdit(std::int32_t panelId, const std::string& name, std::int32_t kind,
                                        std::int32_t notifyWindow, std::string* editPath)
{
    if (!IsPlainName(name) || (kind != CQ7ResourceFile::kImage && kind != CQ7ResourceFile::kSound))
        return E_INVALIDARG;
    IDocumentPanel* document = nullptr;
    const HRESULT found = m_manager.FindPanel(panelId, &document);
    if (found != S_OK) return found;
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    if (!panel) return S_FALSE;
    const bool inProject = kind == CQ7ResourceFile::kImage ? panel->IsImageInProject(name) == VARIANT_TRUE
                                                           : panel->IsSoundInProject(name) == VARIANT_TRUE;
    if (!inProject) return S_FALSE;

    std::string editFolder;
    panel->GetEditFolder(&editFolder);
    const std::string source = InFolder(panel->ResourceFolder(), name);
    const std::string copy = InFolder(editFolder, name);
    struct stat sourceInfo {};
    if (source.empty() || copy.empty() || ::stat(source.c_str(), &sourceInfo) != 0) return E_FAIL;
    // The record holds paths shorter than its text limit; an edit whose
    // paths it could not hold would never be taken back.
    if (source.size() >= CQ7ResourceFile::kMaxTextLength || copy.size() >= CQ7ResourceFile::kMaxTextLength)
        return E_FAIL;
    // A later edit of the same resource takes the place of the earlier one,
    // whose watch ends first so that the new copy is not told to it.
    panel->RemoveResourceFile(source);
    // The copy is written beside its place and renamed over it, so a link
    // standing there is replaced, never followed out of the edit folder.
    if (CopyResourceFile(source, copy, false) != S_OK) return E_FAIL;
    const std::uint32_t watchId = GenUtility::AddFileWatch(copy, weak_from_this(), &m_queue);
    if (watchId == 0) return E_FAIL;

    // The source's last-write time in 100-nanosecond steps.
    const auto ticks = static_cast<std::uint64_t>(sourceInfo.st_mtim.tv_sec) * 10000000u +
                       static_cast<std::uint64_t>(sourceInfo.st_mtim.tv_nsec) / 100u;
    CQ7ResourceFile record;
    record.SetName(VARIANT::Bstr(name));
    record.SetSourcePath(VARIANT::Bstr(source));
    // No short form on this system: the long path stands for it.
    record.SetEditShortPath(VARIANT::Bstr(copy));
    record.SetEditPath(VARIANT::Bstr(copy));
    record.SetWatchId(VARIANT::I4(static_cast<std::int32_t>(watchId)));
    record.SetSourceTimeLow(VARIANT::I4(static_cast<std::int32_t>(ticks & 0x7FFFFFFFu)));
    record.SetSourceTimeHigh(VARIANT::I4(static_cast<std::int32_t>((ticks >> 32) & 0x7FFFFFFFu)));
    record.SetKind(VARIANT::I2(static_cast<std::int16_t>(kind)));
    record.SetNotifyWindow(VARIANT::I4(notifyWindow));
    panel->AddResourceFile(source, record);
    m_panelOfWatch[watchId] = panelId;
    CopyStamp made;
    if (StampOf(copy, &made)) m_takenCopy[watchId] = made;
    if (editPath) *editPath = copy;
    return S_OK;
}

void CQ7ResourceEditWatch::OnFileWatchNotice(std::uint32_t watchId, const std::string& path)
{
    auto known = m_panelOfWatch.find(watchId);
    if (known == m_panelOfWatch.end()) return;
    const std::int32_t panelId = known->second;
    CQ7ResourceFile record;
    if (m_manager.FindResourceFileByWatchId(panelId, static_cast<std::int32_t>(watchId), &record) != 1) {
        // The edit has ended (the record went, or its panel closed).
        GenUtility::RemoveFileWatch(watchId);
        m_panelOfWatch.erase(known);
        m_takenCopy.erase(watchId);
        return;
    }
    // Only the copy this record watches is taken, only while it is a
    // regular file (a link put in its place is never followed out of the
    // edit folder) and, for an image, only once it decodes: an editor that
    // has not finished writing, or that saved a damaged file, replaces
    // nothing, and its next save is told anew.
    if (path != record.EditPath()) return;
    CopyStamp stamp;
    if (!StampOf(path, &stamp)) return;
    // A notice that finds the copy as it was taken is not decoded again.
    const auto taken = m_takenCopy.find(watchId);
    if (taken != m_takenCopy.end() && taken->second == stamp) return;
    if (!IsTakeableCopy(path, record.Kind())) return;
    std::unique_ptr<CQ8Command> command;
    const std::int32_t type = record.Kind() == CQ7ResourceFile::kSound ? CT_Sound : CT_Image;
    if (m_manager.CreateResourceEditCommand(panelId, path, record.Name(), type, &command) != S_OK || !command)
        return;
    const HRESULT result = m_runner.RunCommand(command.get());
    // A copy the command could not take is tried again at its next notice.
    if (SUCCEEDED(result)) m_takenCopy[watchId] = stamp;
    if (m_observer) m_observer->OnResourceReplaced(record.NotifyWindow(), record.WatchId(), *command, result);
}

bool CQ7ResourceEditWatch::StampOf(const std::string& path, CopyStamp* stamp)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    stamp->device = static_cast<std::uint64_t>(info.st_dev);
    stamp->inode = static_cast<std::uint64_t>(info.st_ino);
    stamp->size = static_cast<std::uint64_t>(info.st_size);
    stamp->seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp->nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}
