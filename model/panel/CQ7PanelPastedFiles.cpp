// The files a paste of objects brings into the project belong to the paste:
// its undo takes them away again and its redo brings them back. They are
// stored while the paste runs (its objects are read against them), so the
// paste notes them on its root command and its finished undo record is
// completed when it joins the history.
#include "model/panel/CQ7Panel.h"

#include "model/command/CCmdFixupCollection.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/panel/CPastedFileFixup.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/Q7ResourceCommands.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

CQ8Command* RootOf(CQ8Command* command) { return command ? command->RootCommand() : nullptr; }

// The name the history shows for the undo record: that of its last step.
std::string UndoName(const CQ8Command& undo)
{
    std::string name;
    undo.ForEachSubCommand([&](const CQ8Command& step) { name = step.Name(); });
    return name.empty() ? undo.Name() : name;
}

// Each note of a stored file from index from on that still stands.
template <class Visit>
void ForEachPastedFile(CCmdFixupCollection& fixups, std::int32_t from, Visit visit)
{
    for (std::int32_t i = from < 0 ? 0 : from; i < fixups.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (fixups.GetAt(i, &fixup) != S_OK || fixup->Kind() != kFixupPastedFile) continue;
        if (auto* note = dynamic_cast<CPastedFileFixup*>(fixup); note && !note->IsWithdrawn()) visit(*note);
    }
}

// The record as it stays in the project once its file is gone: used by no
// object and excluded.
template <class Record>
Record Excluded(Record record)
{
    record.ClearMapEntries();
    record.SetExcluded(VARIANT_TRUE);
    return record;
}

std::unique_ptr<CQ8Command> MakeFileStep(std::int32_t action, std::int32_t type, std::int32_t panelId,
                                         const std::vector<std::string>& names, const std::string& name)
{
    std::unique_ptr<CQ8Command> step(new (std::nothrow) CQ8Command());
    if (!step) return nullptr;
    step->SetAction(action);
    step->SetType(type);
    step->SetPanelID(panelId);
    step->SetValueList(MakeBstrArray(names));
    // The import puts each file back under the name it had.
    if (action == CA_Create) step->SetSecondValueList(MakeBstrArray(names));
    step->SetName(name);
    step->SetUndoable(VARIANT_FALSE);
    return step;
}

}  // namespace

void CQ7Panel::NotePastedFile(std::int32_t type, const std::string& name)
{
    // Noted under a command that keeps no undo record too: a failed paste
    // takes back what it stored by these notes.
    CQ8Command* root = RootOf(GetCommand());
    if (!root || name.empty()) return;
    std::unique_ptr<CQ7CmdFixup> note(new (std::nothrow) CPastedFileFixup(type, name));
    if (note) root->Fixups().Add(std::move(note));
}

std::int32_t CQ7Panel::MarkPastedFiles()
{
    CQ8Command* root = RootOf(GetCommand());
    return root ? root->Fixups().GetCount() : 0;
}

void CQ7Panel::TakeBackPastedFiles(std::int32_t mark)
{
    CQ8Command* root = RootOf(GetCommand());
    if (!root) return;
    ForEachPastedFile(root->Fixups(), mark, [&](CPastedFileFixup& note) {
        note.Withdraw();
        std::string path;
        if (MakeConfinedPath(ResourceFolder(), note.Name(), &path) == S_OK) ::unlink(path.c_str());
        // The record leaves the project without touching any object: the
        // objects of the failed paste are gone, and no other object used a
        // name the paste brought in.
        if (note.Type() == CT_Sound) {
            if (const CQ7Sound* found = m_sounds ? m_sounds->FindSound(note.Name()) : nullptr)
                m_sounds->InsertSound(Excluded(*found));
        } else if (const CQ7Image* found = m_images ? m_images->FindImage(note.Name()) : nullptr) {
            m_images->InsertImage(Excluded(*found));
        }
        AddRemovedResource(note.Name());
    });
}

void CQ7Panel::FoldPastedFilesIntoUndo(CQ8Command* command)
{
    if (!command) return;
    CQXMemento* memento = command->Memento();
    if (!memento || !memento->UndoCommand()) return;
    std::vector<std::string> images;
    std::vector<std::string> sounds;
    ForEachPastedFile(command->Fixups(), 0, [&](const CPastedFileFixup& note) {
        (note.Type() == CT_Sound ? sounds : images).push_back(note.Name());
    });
    try {
        for (const auto& [type, names] : {std::pair {CT_Image, images}, std::pair {CT_Sound, sounds}}) {
            if (names.empty()) continue;
            CQ8Command* undo = memento->UndoCommand();
            std::unique_ptr<CQ8Command> remove = MakeFileStep(CA_Destroy, type, GetPanelID(), names, UndoName(*undo));
            if (!remove) return;
            // The redo: the files first, then everything the paste's redo did.
            std::unique_ptr<CQ8Command> redo = memento->ReleaseRedoCommand();
            if (redo) {
                std::unique_ptr<CQ8Command> restore = MakeFileStep(CA_Create, type, GetPanelID(), names, redo->Name());
                if (!restore) {
                    memento->SetRedoCommand(std::move(redo));
                    return;
                }
                // The removal tells its partner where it put the files.
                remove->SetPartnerCommand(restore.get());
                restore->SetPartnerCommand(remove.get());
                CQ8Command* steps = redo.get();
                restore->AddSubCommand(std::move(redo));
                // Two levels at most: the old redo's own steps follow it.
                if (steps->IsComposite()) steps->MoveSubCommandsTo(restore.get());
                restore->ResetSubCommandIterator();
                memento->SetRedoCommand(std::move(restore));
            }
            undo->AddSubCommand(std::move(remove));
            undo->ResetSubCommandIterator();
        }
    } catch (const std::bad_alloc&) {
        // The paste keeps the record it had: its files stay after an undo.
    }
}
