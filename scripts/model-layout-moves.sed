# Rewrites includes of the model files that moved into model/core, command,
# clipboard, hosts and docmanager (and the undo test model of tests/model).
# Usage: sed -i -f scripts/model-layout-moves.sed FILE...
# By hand: AppendSourcePanel and ScreenSizeOf moved from ElementItems.h to
# "model/button/ElementSourcePanel.h"; code of model/button and model/actions
# names the paste controls as PasteControl::RetainX ("model/hosts/PasteControl.h")
# instead of CQ7DocManager::RetainX; panel code reaches the document manager as
# IQ7PanelDocHost ("model/hosts/IQ7PanelDocHost.h").
s#"model/CPathParts.h"#"model/core/CPathParts.h"#g
s#"model/CObservable.h"#"model/core/CObservable.h"#g
s#"model/CObserver.h"#"model/core/CObserver.h"#g
s#"model/CNotificationTarget.h"#"model/core/CNotificationTarget.h"#g
s#"model/ModelNotification.h"#"model/core/ModelNotification.h"#g
s#"model/CQ7DataModelItem.h"#"model/core/CQ7DataModelItem.h"#g
s#"model/PropertyDictionary.h"#"model/core/PropertyDictionary.h"#g
s#"model/PropertyTables.h"#"model/core/PropertyTables.h"#g
s#"model/XmlDataDictionary.h"#"model/core/XmlDataDictionary.h"#g
s#"model/TextCompare.h"#"model/core/TextCompare.h"#g
s#"model/ModelUtilities.h"#"model/core/ModelUtilities.h"#g
s#"model/VersionFile.h"#"model/core/VersionFile.h"#g
s#"model/ErrorMessageIds.h"#"model/core/ErrorMessageIds.h"#g
s#"model/ModelTrace.h"#"model/core/ModelTrace.h"#g
s#"model/CQ7DMPreferences.h"#"model/core/CQ7DMPreferences.h"#g
s#"model/CUserPrompt.h"#"model/core/CUserPrompt.h"#g
s#"model/CLowMemoryWarning.h"#"model/core/CLowMemoryWarning.h"#g
s#"model/Q8Command.h"#"model/command/Q8Command.h"#g
s#"model/CommandTypes.h"#"model/command/CommandTypes.h"#g
s#"model/CommandTargets.h"#"model/command/CommandTargets.h"#g
s#"model/QXMemento.h"#"model/command/QXMemento.h"#g
s#"model/CQ7DMBase.h"#"model/command/CQ7DMBase.h"#g
s#"model/CQ7IDTag.h"#"model/command/CQ7IDTag.h"#g
s#"model/CQ7UndoHistory.h"#"model/command/CQ7UndoHistory.h"#g
s#"model/CQ7UndoPreferences.h"#"model/command/CQ7UndoPreferences.h"#g
s#"model/CQ7CmdFixup.h"#"model/command/CQ7CmdFixup.h"#g
s#"model/CCmdFixupCollection.h"#"model/command/CCmdFixupCollection.h"#g
s#"model/CommandHelpers.h"#"model/command/CommandHelpers.h"#g
s#"model/IClipboard.h"#"model/clipboard/IClipboard.h"#g
s#"model/Clipboard.h"#"model/clipboard/Clipboard.h"#g
s#"model/ClipboardTrees.h"#"model/clipboard/ClipboardTrees.h"#g
s#"model/ModelClipboardFormats.h"#"model/clipboard/ModelClipboardFormats.h"#g
s#"model/IProjectStorage.h"#"model/hosts/IProjectStorage.h"#g
s#"model/ITextTransport.h"#"model/hosts/ITextTransport.h"#g
s#"model/IAppCatalogueProvider.h"#"model/hosts/IAppCatalogueProvider.h"#g
s#"model/IAppCatalogueLimits.h"#"model/hosts/IAppCatalogueLimits.h"#g
s#"model/IUndoTargetAccess.h"#"model/hosts/IUndoTargetAccess.h"#g
s#"model/IDocumentPanel.h"#"model/hosts/IDocumentPanel.h"#g
s#"model/CQ7DocManager.h"#"model/docmanager/CQ7DocManager.h"#g
s#"model/button/ElementItems.h"#"model/clipboard/ElementItems.h"#g
s#"TestUndoModel.h"#"tests/model/command/TestUndoModel.h"#g
s#"\.\./TestUndoModel.h"#"tests/model/command/TestUndoModel.h"#g
s#"model/IPanelArchiveHost.h"#"model/hosts/IPanelArchiveHost.h"#g
