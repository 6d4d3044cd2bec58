// What "Export Page Images" does once the user presses Export, without a
// window system: checks the folder and the file-name template, expands "$P"
// (the job name) and "$p" (the page name) into one plain file name per
// page, asks before an existing file is overwritten (Yes, Yes All, No, No
// All, Cancel), renders and writes each file and reports each row done.
// The dialog supplies the questions and the progress through its hooks.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPageExport;

class CPageExportJob {
public:
    // One page or popup page row to export: its page id and its text.
    struct SEntry {
        std::int32_t pageId = 0;
        std::string name;
    };
    // The answers of the overwrite question.
    enum EAnswer { kYes, kYesAll, kNo, kNoAll, kCancel };

    struct SSettings {
        std::string folder;  // a file-system (UTF-8) path; the other texts are Windows-1252
        std::string nameTemplate;
        std::string jobName;
        std::int32_t formatCode = 75;
        std::int32_t qualityFactor = 2;
        std::int32_t scale = 100;
        bool displayStates = true;
        bool popups = true;
        bool overlay = false;
    };

    struct SHooks {
        // A message box: its style (MB_ICONWARNING, MB_OKCANCEL ...), the answer.
        std::function<int(const std::string& text, unsigned style)> message;
        std::function<EAnswer(const std::string& file)> askOverwrite;
        // After a written or skipped row: the count of rows done and the row.
        std::function<void(std::size_t done, std::size_t row)> rowDone;
        // The row about to be exported.
        std::function<void(std::size_t row)> rowStarted;
    };

    // The folder and template checks, in order; each failure shows its
    // message once and gives false. The names are those of every row, pages
    // and popup pages, for the length checks. A missing folder is created
    // when the user agrees.
    static bool Validate(const SSettings& settings, const std::vector<std::string>& names, const SHooks& hooks);

    // The file of one row: folder + "/" + template with "$P" and "$p"
    // expanded + extension; false when the expanded name is not a plain
    // name or too long for the file system.
    static bool FileName(const SSettings& settings, const std::string& pageName, std::string* path);

    // Exports the rows in order: the first failure shows its message once
    // and stops (files already written stay); Cancel stops silently. The
    // number of rows written or skipped.
    static std::size_t Run(CPageExport& exporter, std::int32_t panelId, const std::vector<SEntry>& entries,
                           const SSettings& settings, const SHooks& hooks);

    static constexpr const char* kForbidden = "\\/:*'\"<>|";
};
