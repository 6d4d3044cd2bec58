// What the image and sound command handlers share: splitting file names,
// reading and writing the name arrays of a command's value lists, the undo
// records they make by hand, and the builders of the resource import and
// replace commands.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQ8Command;
class CQ7ColImageMap;
class CQ7ColSoundMap;
class IQ7ResourceHost;

// The file name of a path: what follows its last "/" or "\".
std::string ResourceFileNameOf(const std::string& path);
// The file name of a path split at its last dot: the name without the
// extension, and the extension with its dot (empty when there is no dot).
// Either out may be null.
void SplitResourceFileName(const std::string& path, std::string* name, std::string* extension);
// The resource name a file from the disk is imported under. The path is the
// system's own bytes (UTF-8), resource names are Windows-1252: a file name
// that is well-formed UTF-8 and whose characters the code page all holds is
// converted; any other keeps its bytes (so a name already in Windows-1252,
// which beyond ASCII is seldom well-formed UTF-8, stays as it is).
std::string ResourceNameOfImportedFile(const std::string& path);

// The BSTR elements of a VT_ARRAY | VT_BSTR value; false for anything else.
bool GetBstrArray(const VARIANT* list, std::vector<std::string>* out);
// A one-dimensional VT_BSTR array of the texts.
VARIANT MakeBstrArray(const std::vector<std::string>& texts);
// A one-dimensional VT_I4 array of the codes.
VARIANT MakeI4Array(const std::vector<HRESULT>& codes);
// Sets one element of the command's value list (second: its second value
// list) when that list is a BSTR array long enough; a BSTR list is replaced
// whole.
// The names an import stores its files under, when its second list gives
// them (empty otherwise).
std::vector<std::string> TargetNamesOf(const CQ8Command& command);
void PutValueListElement(CQ8Command* command, bool second, std::int32_t index, const std::string& text);
// Several elements at once: the list is read and rebuilt once.
void PutValueListElements(CQ8Command* command, bool second,
                          const std::vector<std::pair<std::int32_t, std::string>>& elements);

// A copy of the command for an undo record: named when it has no name,
// without object pointers.
std::unique_ptr<CQ8Command> CopyCommandForUndo(const CQ8Command& command, const std::string& name);
// Attaches an undo record of the two commands (redo may be null) to the
// command; with partners set they point at each other.
void AttachUndoRecord(CQ8Command* command, std::unique_ptr<CQ8Command> undo, std::unique_ptr<CQ8Command> redo,
                      bool partners);
// The command that receives the temporary paths a handler makes: the undo
// command of the record of an undoable command, else the partner.
CQ8Command* TemporaryPathReceiver(CQ8Command* command);
// The path of a plain name inside the panel's resource folder (the images'
// and sounds' folder); E_FAIL without a panel or folder.
HRESULT ResourceFolderPath(IQ7ResourceHost* panel, const std::string& name, std::string* out);

// What a replace command (value list: the new file; second value list: the
// resource's name) works on.
struct ResourceReplaceTarget {
    std::string source;              // the new file
    std::string name;                // the resource's name
    std::string folder;              // the panel's resource folder
    std::string target;              // the resource's file
    CQ8Command* receiver = nullptr;  // takes the temporary path of the old content
};
// The start of a replace: reads the command, finds the resource's file
// (telling the user when it cannot be found) and gives an undoable command
// its undo record, named by the text. 0, or E_FAIL when the command cannot
// run.
HRESULT BeginResourceReplace(CQ8Command* command, IQ7ResourceHost* panel, const std::string& undoText,
                             ResourceReplaceTarget* out);
// Moves a resource's file onto a new temporary file of the folder, where
// undo finds it. E_FAIL when no temporary file can be made; the move's code
// when the move fails (the temporary file is removed again).
HRESULT MoveResourceAside(IQ7ResourceHost* panel, const std::string& folder, const std::string& path,
                          std::string* temporary);

// The undo records of the import, replace and delete handlers, named by the
// text; with the panel's no-redo flag set no redo command is made. Running
// out of memory leaves the command without a record.
// Import: the undo command deletes (action 3), the redo command imports to
// the target names it is given as its second value list.
void AttachImportUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::string& text,
                            const std::vector<std::string>& redoTargets);
// Replace: undo and redo are copies of the command.
void AttachReplaceUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::string& text);
// Delete: named by cutText when the parent command is a cut; the undo
// command imports (action 1) the names back.
void AttachDeleteUndoRecord(CQ8Command* command, IQ7ResourceHost* panel, const std::vector<std::string>& names,
                            const std::string& cutText, const std::string& deleteText);

// Builds the commands that bring files into a project: for kind 8 images,
// any other kind sounds. With checkDuplicates -1, files whose name is a
// resource of the project get a replace command (action 22), the others an
// import (action 1); otherwise all are imported. The first command made
// becomes *out when it is empty; every further one is added to it as a
// sub-command. 0, or 1 when a command cannot be made.
HRESULT BuildResourceImportCommand(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                   std::int32_t panelId, const std::vector<std::string>& files, std::int32_t kind,
                                   VARIANT_BOOL checkDuplicates, std::unique_ptr<CQ8Command>* out);
// The same, the commands appended to a vector.
HRESULT BuildResourceImportCommandList(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                       std::int32_t panelId, const std::vector<std::string>& files,
                                       std::int32_t kind, VARIANT_BOOL checkDuplicates,
                                       std::vector<std::unique_ptr<CQ8Command>>* commands);
// A replace command (action 23) of the named resource with the source; 0
// also when the name is not in the project (nothing made); 1 for a null out.
HRESULT BuildResourceReplaceCommand(const CQ7ColImageMap& images, const CQ7ColSoundMap& sounds,
                                    std::int32_t panelId, const std::string& name, const std::string& source,
                                    std::int32_t kind, std::unique_ptr<CQ8Command>* out);
