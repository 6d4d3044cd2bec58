// The user preferences that the document manager keeps a copy of.
#pragma once

class CQ7DocManager;
class CSettingsStore;

// Copies the undo settings ("Enable undo system" on, "Undo Stack Size" 500,
// "No Redo" off unless stored otherwise) and "Default names on copies" (on)
// from the user-preferences key into the document manager.
void MirrorModelPreferences(const CSettingsStore& store, CQ7DocManager& documentManager);
// Whether pasted pages take a default name of their own.
bool DefaultNamesOnCopies(const CSettingsStore& store);
