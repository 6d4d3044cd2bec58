// The dialog shown while a project opens whose file lacks images or sounds
// that its pages use: it lists the panel's missing images, then its missing
// sounds, and asks whether their references may be removed (OK) or the
// opening given up (Cancel). The names are rows of a one-column report list. Afterwards two switches tell which of the two
// lists had entries, so that only their clean-ups run.
#pragma once

#include <QDialog>

#include <cstdint>

class CQ7DocManager;
class CVQListCtrlEx;

class CMissingResourceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Missing or Corrupted Resources";
    static constexpr const char* kPrompt =
        "This project contains references to one or more resources that are either missing or corrupted:";
    static constexpr const char* kRemovalPrompt =
        "The references to the invalid resource(s) must be removed from the project.  This operation cannot be "
        "undone.\n(Canceling will abort the open operation.)";

    CMissingResourceDlg(const CQ7DocManager* docManager, std::int32_t panelId, QWidget* parent = nullptr);

    bool ImagesListed() const { return m_imagesListed; }
    bool SoundsListed() const { return m_soundsListed; }
    CVQListCtrlEx* List() const { return m_list; }

private:
    void FillList(const CQ7DocManager* docManager, std::int32_t panelId);

    CVQListCtrlEx* m_list = nullptr;
    bool m_imagesListed = false;
    bool m_soundsListed = false;
};
