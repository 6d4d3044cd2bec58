// The dialogs of the project-opening flow and the progress window, as the
// view controller asks for them. Message boxes go through the model's
// CUserPrompt (ShowMessage's default). The Qt side implements the rest;
// tests script the answers.
#pragma once

#include "model/core/CUserPrompt.h"
#include "platform/dynload/CPasswordDigest.h"

class CNotificationTarget;

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Checks a password typed into the protection prompt against the project's
// password without holding the password: it keeps the password's salted
// digest and compares the typed text's digest with it in constant time.
class CProtectionPasswordVerifier {
public:
    // From the password's text, which is cleansed.
    explicit CProtectionPasswordVerifier(std::string password);
    // From the digest the document manager kept.
    explicit CProtectionPasswordVerifier(const CPasswordDigest& digest) : m_digest(digest) {}
    CProtectionPasswordVerifier(const CProtectionPasswordVerifier&) = delete;
    CProtectionPasswordVerifier& operator=(const CProtectionPasswordVerifier&) = delete;
    ~CProtectionPasswordVerifier() = default;

    bool Verify(const std::string& typed) const;
    // Whether some Verify call accepted a password: full access needs it,
    // whatever the dialog answers.
    bool WasAccepted() const { return m_accepted; }
    // Constant-time equality of two texts (time depends on the lengths only).
    static bool EqualInConstantTime(const std::string& a, const std::string& b);

private:
    CPasswordDigest m_digest;
    mutable bool m_accepted = false;
};

// What the protection prompt shows: never the password.
struct CProtectedProjectQuestion {
    std::int32_t panelId = 0;
    std::int32_t protectionLevel = 0;  // 1 locked against writing, 2 against all access
    std::string jobName;   // the program's Windows-1252 text
    std::string fileName;  // a native name or path (the system's bytes)
};

struct CMissingResourcesAnswer {
    int answer = IDCANCEL;
    // Whether the dialog's list of missing images (sounds) holds entries to remove.
    bool imagesListed = false;
    bool soundsListed = false;
};

// A panel type the new-project wizard offers, with the screen sizes it has.
struct CNewProjectChoice {
    std::string panelTypeName;
    std::vector<std::pair<std::int32_t, std::int32_t>> resolutions;  // width, height
};

// What the user chose in the new-project wizard.
struct CNewProjectAnswer {
    std::string jobName;
    std::string panelTypeName;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    // The first page's name (empty: the program's default), the chosen
    // external-buttons option and the resolution's extension.
    std::string firstPageName;
    std::string externalButtonsKey;
    std::string extension;
    // System-generated file names and the identification texts they are
    // made from (empty when they were not asked for).
    bool generatedFileNames = false;
    std::string dealerId, salesOrder, purchaseOrder, jobComment, designerId, fileRevision;
};

class IUiPrompt {
public:
    // Answers of the protection prompt.
    static constexpr int kOpenFull = IDOK;
    static constexpr int kCancel = IDCANCEL;
    static constexpr int kOpenReadOnly = 5;

    virtual ~IUiPrompt() = default;

    // A message box over the main window (an empty caption: the
    // application's name); the default goes through the model's user
    // prompt, which has no caption of its own.
    virtual int ShowMessage(const std::string& text, unsigned style, const std::string& caption = {})
    {
        (void)caption;
        return ShowUserMessage(text, style);
    }
    // The protected-project dialog: kOpenFull only once the verifier
    // accepted the typed password, kOpenReadOnly or kCancel.
    virtual int AskProtectedProject(const CProtectedProjectQuestion& question,
                                    const CProtectionPasswordVerifier& verifier) = 0;
    // The missing-resources dialog for the panel.
    virtual CMissingResourcesAnswer AskMissingResources(std::int32_t panelId) = 0;
    // The new-project wizard over the panel types offered: false when the
    // user cancelled (the default: nobody to ask).
    virtual bool AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer)
    {
        (void)choices;
        (void)answer;
        return false;
    }
    // The rename and name-of-a-copy dialogs: the old name shown, the
    // proposal in the entry field; false when the user cancelled (the
    // default: nobody to ask).
    virtual bool AskEditName(const std::string& caption, const std::string& oldName, const std::string& proposal,
                             std::string* name)
    {
        (void)caption;
        (void)oldName;
        (void)proposal;
        (void)name;
        return false;
    }
    // The folder browser starting in the folder: false when the user
    // cancelled (the default: nobody to ask).
    virtual bool AskFolder(const std::string& caption, const std::string& start, std::string* folder)
    {
        (void)caption;
        (void)start;
        (void)folder;
        return false;
    }
    // The choice of popup pages to show, offered as (page id, name) in the
    // panel's order: the chosen ids in the order the user gave; false when
    // the user cancelled (the default: nobody to ask).
    virtual bool AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                               std::vector<std::int32_t>* chosen)
    {
        (void)pages;
        (void)chosen;
        return false;
    }
    // The status window shown while one long document-manager call runs.
    virtual void BeginProgress(const std::string& caption) = 0;
    virtual void EndProgress() = 0;
    // The status window's receiver of the document manager's progress
    // notifications while it is up; null when it takes none.
    virtual CNotificationTarget* ProgressTarget() { return nullptr; }
};
