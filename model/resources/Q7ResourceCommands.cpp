/*
 * Prepares image and sound commands and the records that undo them. The builders sort incoming
 * files into import and replace commands, and a handler later reads the lists back, attaches an
 * undo record and moves old content to a temporary file. The state they share is the command's two
 * value lists: for a replace the first holds the source path and the second the resource name, for
 * an import both are arrays matched by index. An undoable command needs its record before its
 * receiver of temporary paths is looked up, because that receiver lives inside the record.
 */
#include "model/resources/Q7ResourceCommands.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/command/QXMemento.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/QXDMUtil.h"
#include "platform/TextCodec.h"

#include <new>
#include <unistd.h>

std::string ResourceFileNameOf(const std::string& path)
{
    // Whichever separator comes last counts, so "C:\art/logo.png" gives "logo.png"; a path that
    // ends in a separator gives an empty name.
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ResourceNameOfImportedFile(const std::string& path)
{
    std::string name = ResourceFileNameOf(path);
    TextCodec::Utf8ToCp1252Exactly(name, &name);
    return name;
}

void SplitResourceFileName(const std::string& path, std::string* name, std::string* extension)
{
    const std::string file = ResourceFileNameOf(path);
    // The dot is searched after the folders are cut off, so "v1.2/logo" has no extension.
    // "a.tar.gz" splits into "a.tar" and ".gz", and ".png" into an empty name and ".png".
    const std::size_t dot = file.find_last_of('.');
    if (name) *name = dot == std::string::npos ? file : file.substr(0, dot);
    if (extension) *extension = dot == std::string::npos ? std::string() : file.substr(dot);
}

bool GetBstrArray(const VARIANT* list, std::vector<std::string>* out)
{
    // Cleared before the checks, so a caller that ignores a false result sees no names of an
    // earlier call.
    out->clear();
    if (!list || list->vt() != (VT_ARRAY | VT_BSTR) || !list->parray() || list->parray()->Dims() != 1)
        return false;
    const SAFEARRAY* array = list->parray();
    for (std::size_t i = 0; i < array->ElementCount(); ++i)
        out->push_back(array->At(i).bstrVal());
    return true;
}

VARIANT MakeBstrArray(const std::vector<std::string>& texts)
{
    // The bound is an element count and a lower bound of 0.
    SAFEARRAY array(VT_BSTR, {SAFEARRAYBOUND{static_cast<std::uint32_t>(texts.size()), 0}});
    for (std::size_t i = 0; i < texts.size(); ++i)
        array.At(i) = VARIANT::Bstr(texts[i]);
    return VARIANT::Array(std::move(array));
}

VARIANT MakeI4Array(const std::vector<HRESULT>& codes)
{
    SAFEARRAY array(VT_I4, {SAFEARRAYBOUND{static_cast<std::uint32_t>(codes.size()), 0}});
    for (std::size_t i = 0; i < codes.size(); ++i)
        array.At(i) = VARIANT::I4(codes[i]);
    return VARIANT::Array(std::move(array));
}

void PutValueListElement(CQ8Command* command, bool second, std::int32_t index, const std::string& text)
{
    // A negative index is turned away before the list's type is looked at; otherwise it would
    // still replace a plain BSTR list, where the index plays no part.
    if (!command || index < 0)
        return;
    const VARIANT* list = second ? command->SecondValueList() : command->ValueList();
    if (!list)
        return;
    if (list->vt() == VT_BSTR) {
        if (second)
            command->SetSecondValueList(VARIANT::Bstr(text));
        else
            command->SetValueList(VARIANT::Bstr(text));
        return;
    }
    // The list is only readable in place, so the array is copied out, changed and set again as a
    // whole.
    std::vector<std::string> texts;
    if (!GetBstrArray(list, &texts) || static_cast<std::size_t>(index) >= texts.size())
        return;
    texts[static_cast<std::size_t>(index)] = text;
    if (second)
        command->SetSecondValueList(MakeBstrArray(texts));
    else
        command->SetValueList(MakeBstrArray(texts));
}

std::vector<std::string> TargetNamesOf(const CQ8Command& command)
{
    std::vector<std::string> names;
    // Only an array counts as target names; the single BSTR that a replace command keeps in its
    // second list gives an empty result.
    const VARIANT* list = command.SecondValueList();
    if (!list || !GetBstrArray(list, &names))
        names.clear();
    return names;
}

void PutValueListElements(CQ8Command* command, bool second,
                          const std::vector<std::pair<std::int32_t, std::string>>& elements)
{
    if (!command || elements.empty())
        return;
    const VARIANT* list = second ? command->SecondValueList() : command->ValueList();
    if (!list)
        return;
    if (list->vt() == VT_BSTR) {
        // A BSTR list holds one text, so each pair with an index of 0 or more overwrites the one
        // before it and the last such pair stays.
        for (const auto& [index, text] : elements)
            PutValueListElement(command, second, index, text);
        return;
    }
    std::vector<std::string> texts;
    if (!GetBstrArray(list, &texts))
        return;
    bool changed = false;
    for (const auto& [index, text] : elements) {
        // A pair out of range is skipped without dropping the others: for a list of three, the
        // pairs (1, "x") and (5, "y") change only the second text. When no pair fits, the
        // command's list is not set again.
        if (index < 0 || static_cast<std::size_t>(index) >= texts.size())
            continue;
        texts[static_cast<std::size_t>(index)] = text;
        changed = true;
    }
    if (!changed)
        return;
    if (second)
        command->SetSecondValueList(MakeBstrArray(texts));
    else
        command->SetValueList(MakeBstrArray(texts));
}

std::unique_ptr<CQ8Command> CopyCommandForUndo(const CQ8Command& command, const std::string& name)
{
    auto copy = std::make_unique<CQ8Command>();
    *copy = command;
    // A command that already has a name keeps it, so the given text serves only unnamed ones.
    copy->SetNameIfEmpty(name);
    copy->ClearObjectPointers();
    return copy;
}

void AttachUndoRecord(CQ8Command* command, std::unique_ptr<CQ8Command> undo, std::unique_ptr<CQ8Command> redo,
                      bool partners)
{
    // The memento is allocated before the command is touched, so running out of memory here leaves
    // the command's present record in place.
    auto memento = std::make_unique<CQXMemento>();
    // The partner links are plain pointers. They are set while both commands are still held here,
    // and they stay valid because one memento then owns both.
    if (partners && undo && redo) {
        undo->SetPartnerCommand(redo.get());
        redo->SetPartnerCommand(undo.get());
    }
    if (undo)
        memento->SetUndoCommand(std::move(undo));
    if (redo)
        memento->SetRedoCommand(std::move(redo));
    // The old record is taken out first and destroyed when this function returns, after the new
    // one is in place.
    std::unique_ptr<CQXMemento> previous(command->TakeMemento());
    command->SetMemento(std::move(memento));
}

CQ8Command* TemporaryPathReceiver(CQ8Command* command)
{
    // An undoable command hands its paths to its own undo command. A command that is not undoable
    // hands them to its partner, which is set by AttachUndoRecord only when both undo and redo
    // exist. The result is null when there is no record or no partner, so callers must check it.
    if (command->IsUndoable())
        return command->Memento() ? command->Memento()->UndoCommand() : nullptr;
    CQ8Command* partner = nullptr;
    command->GetPartnerCommand(&partner);
    return partner;
}

HRESULT ResourceFolderPath(IQ7ResourceHost* panel, const std::string& name, std::string* out)
{
    std::string folder;
    // An empty folder counts as a failure even when the panel reports success, so no path is built
    // without a base folder.
    if (!panel || panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    return MakeConfinedPath(folder, name, out);
}

HRESULT BeginResourceReplace(CQ8Command* command, IQ7ResourceHost* panel, const std::string& undoText,
                             ResourceReplaceTarget* out)
{
    const VARIANT* list = command->ValueList();
    const VARIANT* second = command->SecondValueList();
    // Both lists must be single texts; an import's arrays are refused here, before any message or
    // undo record is made.
    if (!list || !second || list->vt() != VT_BSTR || second->vt() != VT_BSTR)
        return E_FAIL;
    out->source = list->bstrVal();
    out->name = second->bstrVal();
    // The file must exist before the record is attached, so a replace that cannot run leaves no
    // undo record behind.
    if (!panel || panel->GetImageFolder(&out->folder) != S_OK
        || ResourceFolderPath(panel, out->name, &out->target) != S_OK || !ResourcePathExists(out->target)) {
        ShowUserMessage("ERROR: Failed to locate target file on a replace action.", MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    if (command->IsUndoable())
        AttachReplaceUndoRecord(command, panel, undoText);
    // Must follow the attaching above: for an undoable command the receiver is the undo command of
    // that record. It stays null when the record could not be made, and the replace is still
    // reported as ready.
    out->receiver = TemporaryPathReceiver(command);
    return S_OK;
}

HRESULT MoveResourceAside(IQ7ResourceHost* panel, const std::string& folder, const std::string& path,
                          std::string* temporary)
{
    if (CreateResourceTempFile(folder, temporary) != S_OK)
        return E_FAIL;
    // The temporary file already exists to hold its name, and the panel's move deletes it before
    // putting the resource there. After a failed move the placeholder is removed, though the out
    // text still holds its path.
    const HRESULT moved = panel->MoveFileORV(path, *temporary);
    if (moved != S_OK)
        ::unlink(temporary->c_str());
    return moved;
}

void AttachImportUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::string& text,
                            const std::vector<std::string>& redoTargets)
{
    try {
        const bool noRedo = panel && panel->GetNoRedoFlag() == VARIANT_TRUE;
        std::unique_ptr<CQ8Command> redo;
        if (!noRedo) {
            redo = CopyCommandForUndo(*command, text);
            // Only the redo copy gets the target names, so a repeated import can store its files
            // under the names given here instead of working them out anew.
            redo->SetSecondValueList(MakeBstrArray(redoTargets));
        }
        auto undo = CopyCommandForUndo(*command, text);
        undo->SetAction(CA_Destroy);
        AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
    } catch (const std::bad_alloc&) {
    }
}

void AttachReplaceUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::string& text)
{
    try {
        const bool noRedo = panel && panel->GetNoRedoFlag() == VARIANT_TRUE;
        // The copies keep the action and both lists as they are at this moment, so the record must
        // be attached before the handler changes the command.
        auto undo = CopyCommandForUndo(*command, text);
        std::unique_ptr<CQ8Command> redo;
        if (!noRedo)
            redo = CopyCommandForUndo(*command, text);
        AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
    } catch (const std::bad_alloc&) {
    }
}

void AttachDeleteUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::vector<std::string>& names,
                            const std::string& cutText, const std::string& deleteText)
{
    try {
        // A cut and a plain delete reach this point with the same command; only the parent's
        // action tells them apart, and it affects nothing but the text.
        CQ8Command* parent = nullptr;
        command->GetParentCommand(&parent);
        const bool cut = parent && parent->Action() == CA_Cut;
        const std::string text = cut ? cutText : deleteText;
        const bool noRedo = panel && panel->GetNoRedoFlag() == VARIANT_TRUE;
        std::unique_ptr<CQ8Command> redo;
        if (!noRedo)
            redo = CopyCommandForUndo(*command, text);
        auto undo = CopyCommandForUndo(*command, text);
        undo->SetAction(CA_Create);
        // The names go into the second list, where TargetNamesOf finds them when the undo command
        // runs as an import.
        undo->SetSecondValueList(MakeBstrArray(names));
        AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
    } catch (const std::bad_alloc&) {
    }
}

namespace {

bool InProject(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds, std::int32_t kind,
               const std::string& name)
{
    return (kind == CT_Image ? images.IsImageInProject(name) : sounds.IsSoundInProject(name)) == VARIANT_TRUE;
}

std::unique_ptr<CQ8Command> MakeResourceCommand(std::int32_t action, std::int32_t kind, std::int32_t panelId)
{
    // Any kind but CT_Image becomes a sound, matching the choice InProject makes, so lookup and
    // command agree on the collection.
    const std::int32_t type = kind == CT_Image ? CT_Image : CT_Sound;
    return std::make_unique<CQ8Command>(action, type, VARIANT::I4(0), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0);
}

}  // namespace

HRESULT BuildResourceImportCommandList(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                       std::int32_t panelId, const std::vector<std::string>& files,
                                       std::int32_t kind, VARIANT_BOOL checkDuplicates,
                                       std::vector<std::unique_ptr<CQ8Command>>* commands)
{
    if (!commands)
        return 1;
    try {
        std::vector<std::string> imports;
        std::vector<std::string> replacements;
        for (const std::string& file : files) {
            // The project is asked for the converted name, as resources are stored under it, but
            // the list keeps the original path, which is needed to open the file. Only
            // VARIANT_TRUE turns the check on.
            if (checkDuplicates == VARIANT_TRUE && InProject(images, sounds, kind, ResourceNameOfImportedFile(file)))
                replacements.push_back(file);
            else
                imports.push_back(file);
        }
        // New files share one import command, placed ahead of the replacements. With a.png in the
        // project, the files a.png, b.png and c.png give an import of b.png and c.png, then a
        // replace of a.png.
        if (!imports.empty()) {
            auto command = MakeResourceCommand(CA_Create, kind, panelId);
            command->SetValueList(MakeBstrArray(imports));
            commands->push_back(std::move(command));
        }
        // Each replacement needs a command of its own, because BeginResourceReplace accepts one
        // source and one name.
        for (const std::string& file : replacements) {
            auto command = MakeResourceCommand(CA_Replace, kind, panelId);
            command->SetValueList(VARIANT::Bstr(file));
            command->SetSecondValueList(VARIANT::Bstr(ResourceNameOfImportedFile(file)));
            commands->push_back(std::move(command));
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return S_OK;
}

HRESULT BuildResourceImportCommand(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                   std::int32_t panelId, const std::vector<std::string>& files, std::int32_t kind,
                                   VARIANT_BOOL checkDuplicates, std::unique_ptr<CQ8Command>* out)
{
    if (!out)
        return 1;
    // Commands are gathered in a local list first, so a failure while building them leaves the
    // caller's command as it was.
    std::vector<std::unique_ptr<CQ8Command>> commands;
    const HRESULT hr = BuildResourceImportCommandList(images, sounds, panelId, files, kind, checkDuplicates, &commands);
    if (hr != S_OK)
        return hr;
    for (auto& command : commands) {
        // With *out empty, two new files and two known ones make the import the main command and
        // the two replaces its sub-commands. With no files, *out stays unchanged and the result is
        // still 0.
        if (!*out)
            *out = std::move(command);
        else
            (*out)->AddSubCommand(std::move(command));
    }
    return S_OK;
}

HRESULT BuildResourceReplaceCommand(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                    std::int32_t panelId, const std::string& name, const std::string& source,
                                    std::int32_t kind, std::unique_ptr<CQ8Command>* out)
{
    if (!out)
        return 1;
    if (!InProject(images, sounds, kind, name))
        return S_OK;
    try {
        auto command = MakeResourceCommand(CA_Edit, kind, panelId);
        // The same list layout as the replace made during an import, but the name comes from the
        // caller, so the source file may be called something else.
        command->SetValueList(VARIANT::Bstr(source));
        command->SetSecondValueList(VARIANT::Bstr(name));
        if (!*out)
            *out = std::move(command);
        else
            (*out)->AddSubCommand(std::move(command));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return S_OK;
}
