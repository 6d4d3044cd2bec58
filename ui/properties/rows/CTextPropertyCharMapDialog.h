// The character map of the multi-line text dialog: the shared character map
// under the name the property grid knows it by.
#pragma once

#include "ui/common/dialogs/CCharacterMapDlg.h"

class CTextPropertyCharMapDialog : public Ravlin5::CCharacterMapDlg {
public:
    explicit CTextPropertyCharMapDialog(QWidget* parent) : Ravlin5::CCharacterMapDlg(parent) {}
};
