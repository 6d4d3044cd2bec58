// What a grid that holds bitmap entries rows answers before a row stores a
// new entry list: the States list turns the list into commands.
#pragma once

#include "ui/properties/states/CBitmapEntry.h"

class CPropertyItemBase;

class IBitmapEntriesOwner {
public:
    virtual ~IBitmapEntriesOwner() = default;
    // True lets the row store the entries.
    virtual bool OnBitmapEntriesChanging(CPropertyItemBase* item, const BitmapEntryList& entries) = 0;
    // Called after the row stored them; does nothing by default.
    virtual void OnBitmapEntriesChanged(CPropertyItemBase*, const BitmapEntryList&) {}
};
