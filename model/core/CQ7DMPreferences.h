// The model's own copy of the settings model code needs: the support-files
// folder and version, the working folders, the undo options, the style
// defaults of new pages, popup pages, buttons and their states, the
// list-view fonts, the naming and conversion switches and the
// application-catalogue server. The preferences store of the user interface
// pushes the user's values in through the setters (at start-up and on every
// change), so model code never reads the user's settings itself; it reads
// the values back through the getters.
//
// Getters: 1 for a null out, else the VARIANT is cleared, filled (BSTR,
// VT_BOOL or VT_I4) and the result is 0. Setters: 0 when the value was
// stored, 1 when refused (the field keeps its value):
//   texts: VT_BSTR shorter than 260 characters;
//   font sizes: VT_I4 from 1 to 199;
//   undo stack size: VT_I4 from 0 to 10000;
//   switches: VT_BOOL, any nonzero value stored as -1.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CSettingsStore;

class CQ7DMPreferences {
public:
    // The machine-wide key of the installation's support files.
    static constexpr const char* kSupportFilesKey = "Software\\ORV Corp.\\Q8SupportFiles";
    static constexpr const char* kSupportFilesInstallKey = "Software\\ORV Corp.\\Q8SupportFiles\\Install";
    // The application catalogue's host until the installation names its own
    // in the machine-wide value "AppsServer". A reserved name that never
    // resolves: no catalogue is fetched from a guessed host.
    static constexpr const char* kDefaultAppsServer = "apps.orvcorp.example";
    // Registry values longer than this (terminating zero included) are ignored.
    static constexpr std::size_t kMaxRegistryText = 260;

    // Takes the initial values and reads the machine-wide support-files
    // values from the process's settings store.
    CQ7DMPreferences();
    // The same, reading from the given store.
    explicit CQ7DMPreferences(const CSettingsStore& store);

    // The working folder (the temporary folder of the program): the
    // process's private folder inside the chosen temporary folder (the
    // system's own until SetTempDirectory names another), ending with "/".
    // When no private folder can be made there, one in the system's
    // temporary folder; empty when that fails too.
    HRESULT GetTempPath(VARIANT* out) const;
    // The default fill colour of new pages ("Default Page Color").
    HRESULT GetPageFillColor(VARIANT* out) const;
    // The chosen temporary folder itself (what SetTempDirectory stored).
    const std::string& TempFolderSetting() const { return m_tempFolder; }

    // The support-files folder (ending with its separator; GetSystemFilesPath
    // and GetSupportFilesPath give the same text), its version and the
    // catalogue host: read from the machine-wide key, no setters.
    HRESULT GetSystemFilesPath(VARIANT* out) const;
    HRESULT GetSupportFilesVersion(VARIANT* out) const;
    HRESULT GetSupportFilesPath(VARIANT* out) const;
    // Folders and undo options.
    HRESULT GetBackupDirectory(VARIANT* out) const;
    HRESULT GetPaintFolder(VARIANT* out) const;
    HRESULT GetDefaultNamesOnCopies(VARIANT* out) const;
    HRESULT GetUndoEnabled(VARIANT* out) const;
    HRESULT GetNoRedo(VARIANT* out) const;
    HRESULT GetUndoStackSize(VARIANT* out) const;
    // Style defaults of new pages, popup pages and buttons (colours as
    // colour text; GetOffStateColor and GetOnStateColor are the button
    // border colours of the off and on state).
    HRESULT GetPageTextColor(VARIANT* out) const;
    HRESULT GetPageFontName(VARIANT* out) const;
    HRESULT GetPageFontSize(VARIANT* out) const;
    HRESULT GetPopupBorder(VARIANT* out) const;
    HRESULT GetPopupBorderColor(VARIANT* out) const;
    HRESULT GetPopupBackgroundColor(VARIANT* out) const;
    HRESULT GetPopupTextColor(VARIANT* out) const;
    HRESULT GetPopupFontName(VARIANT* out) const;
    HRESULT GetPopupFontSize(VARIANT* out) const;
    HRESULT GetNewButtonType(VARIANT* out) const;
    HRESULT GetNewButtonBorderStyle(VARIANT* out) const;
    HRESULT GetOffStateColor(VARIANT* out) const;
    HRESULT GetButtonFillColor(VARIANT* out) const;
    HRESULT GetButtonTextColor(VARIANT* out) const;
    HRESULT GetButtonFontOff(VARIANT* out) const;
    HRESULT GetButtonFontSizeOff(VARIANT* out) const;
    HRESULT GetOnStateColor(VARIANT* out) const;
    HRESULT GetButtonFillColorOn(VARIANT* out) const;
    HRESULT GetButtonTextColorOn(VARIANT* out) const;
    HRESULT GetButtonFontOn(VARIANT* out) const;
    HRESULT GetButtonFontSizeOn(VARIANT* out) const;
    // List-view fonts: the secondary font and its selected form.
    HRESULT GetListviewFontName(VARIANT* out) const;
    HRESULT GetListviewFontSize(VARIANT* out) const;
    HRESULT GetListviewSecondaryFontName(VARIANT* out) const;
    HRESULT GetListviewSecondaryFontSize(VARIANT* out) const;
    // Sub-page layout colour, setup-page designer mode, and the switch that
    // lets a conversion change between landscape and portrait.
    HRESULT GetSubPageLayoutColor(VARIANT* out) const;
    HRESULT GetSetupPageDesigner(VARIANT* out) const;
    HRESULT GetAllowAllSAPT(VARIANT* out) const;
    HRESULT GetAppsServer(VARIANT* out) const;

    // Setters. SetClipboardFolder and SetPageBackgroundColor feed values no
    // model code reads back (apart from GetPageFillColor).
    HRESULT SetBackupDirectory(VARIANT value);
    HRESULT SetTempDirectory(VARIANT value);
    HRESULT SetPaintFolder(VARIANT value);
    HRESULT SetClipboardFolder(VARIANT value);
    HRESULT SetDefaultNamesOnCopies(VARIANT value);
    HRESULT SetUndoEnabled(VARIANT value);
    HRESULT SetNoRedo(VARIANT value);
    HRESULT SetUndoStackSize(VARIANT value);
    HRESULT SetPageBackgroundColor(VARIANT value);
    HRESULT SetPageTextColor(VARIANT value);
    HRESULT SetPageFont(VARIANT value);
    HRESULT SetPageFontSize(VARIANT value);
    HRESULT SetPopupBorder(VARIANT value);
    HRESULT SetPopupBorderColor(VARIANT value);
    HRESULT SetPopupBackgroundColor(VARIANT value);
    HRESULT SetPopupTextColor(VARIANT value);
    HRESULT SetPopupFont(VARIANT value);
    HRESULT SetPopupFontSize(VARIANT value);
    HRESULT SetButtonType(VARIANT value);
    HRESULT SetButtonBorderStyle(VARIANT value);
    HRESULT SetButtonBorderColor(VARIANT value);
    HRESULT SetButtonFillColor(VARIANT value);
    HRESULT SetButtonTextColor(VARIANT value);
    HRESULT SetButtonFontOff(VARIANT value);
    HRESULT SetButtonFontSizeOff(VARIANT value);
    HRESULT SetButtonBorderColorOn(VARIANT value);
    HRESULT SetButtonFillColorOn(VARIANT value);
    HRESULT SetButtonTextColorOn(VARIANT value);
    HRESULT SetButtonFontOn(VARIANT value);
    HRESULT SetButtonFontSizeOn(VARIANT value);
    HRESULT SetListviewFontName(VARIANT value);
    HRESULT SetListviewFontSize(VARIANT value);
    HRESULT SetListviewSecondaryFontName(VARIANT value);
    HRESULT SetListviewSecondaryFontSize(VARIANT value);
    HRESULT SetSubPageLayoutColor(VARIANT value);
    HRESULT SetSetupPageDesigner(VARIANT value);
    HRESULT SetAllowAllSAPT(VARIANT value);

private:
    void ReadSupportFilesValues(const CSettingsStore& store);
    void ReadInstalledSupportFiles(const CSettingsStore& store);

public:
    // The folder of support files the build puts beside the program; the
    // preferences use it when the settings store names no folder.
    static constexpr const char* kShippedSupportFilesFolder = "SupportFiles";
    static std::string ShippedSupportFilesFolder();

private:
    static HRESULT GiveText(const std::string& field, VARIANT* out);
    static HRESULT GiveBool(VARIANT_BOOL field, VARIANT* out);
    static HRESULT GiveInt(std::int32_t field, VARIANT* out);
    static HRESULT TakeText(std::string& field, VARIANT& value);
    static HRESULT TakeFlag(VARIANT_BOOL& field, VARIANT& value);
    static HRESULT TakeSize(std::int32_t& field, VARIANT& value);
    static HRESULT TakeCount(std::int32_t& field, VARIANT& value);

    std::string m_supportFilesFolder = "";
    std::string m_supportFilesVersion = "";
    std::string m_supportFilesPath = "";
    std::string m_backupFolder = "";
    std::string m_tempFolder;
    std::string m_paintFolder = "";
    std::string m_clipboardFolder = "";
    VARIANT_BOOL m_defaultNamesOnCopies = VARIANT_TRUE;
    VARIANT_BOOL m_undoEnabled = VARIANT_FALSE;
    VARIANT_BOOL m_noRedo = VARIANT_TRUE;
    std::int32_t m_undoStackSize = 0;
    std::string m_pageBackgroundColor = "#ccccccff";
    std::string m_pageTextColor = "#000000ff";
    std::string m_pageFont = "Arial";
    std::int32_t m_pageFontSize = 10;
    std::string m_popupBorder = "None";
    std::string m_popupBorderColor = "#ff0000ff";
    std::string m_popupBackgroundColor = "#ccccccff";
    std::string m_popupTextColor = "#000000ff";
    std::string m_popupFont = "Arial";
    std::int32_t m_popupFontSize = 10;
    std::string m_buttonType = "General";
    std::string m_buttonBorderStyle = "None";
    std::string m_buttonBorderColor = "#ff0000ff";
    std::string m_buttonFillColor = "#0000dfff";
    std::string m_buttonTextColor = "#ffffffff";
    std::string m_buttonFontOff = "Arial";
    std::int32_t m_buttonFontSizeOff = 10;
    std::string m_buttonBorderColorOn = "#0000dfff";
    std::string m_buttonFillColorOn = "#ff0000ff";
    std::string m_buttonTextColorOn = "#000000ff";
    std::string m_buttonFontOn = "Arial";
    std::int32_t m_buttonFontSizeOn = 10;
    std::string m_listviewFont = "Arial";
    std::int32_t m_listviewFontSize = 10;
    std::string m_listviewSecondaryFont = "Arial Italic";
    std::int32_t m_listviewSecondaryFontSize = 10;
    std::string m_subPageLayoutColor = "#ffffffff";
    VARIANT_BOOL m_setupPageDesigner = VARIANT_FALSE;
    VARIANT_BOOL m_allowAllSAPT = VARIANT_FALSE;
    std::string m_appsServer = kDefaultAppsServer;

};
