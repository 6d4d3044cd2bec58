// Told when the property clipboard holds a new grab (or none any more).
#pragma once

class CQ7DataModelItem;
class CTargID;

class CPropertyClipboardObserver {
public:
    virtual ~CPropertyClipboardObserver() = default;
    // tree is the grabbed tree (null: nothing grabbed); observers neither
    // keep nor free it.
    virtual void OnPropertyClipboardChanged(CQ7DataModelItem* tree, const CTargID& source) = 0;
};
