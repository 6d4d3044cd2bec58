// An observer of the view controller for the tests: records every hint it
// receives as one line ("<code> T <level>/<panel>/<page>/<button>",
// "<code> L n:<targets>", "<code> O <type>/<action> <first> <second>") in
// one log shared by all observers of a test, and may throw or run a hook.
#pragma once

#include "model/command/Q8Command.h"
#include "ui/viewctl/CViewControllerObservable.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ViewTest {

// Five numbers: the item id stands between the page and the button.
inline std::string TargetText(const CTargID& t)
{
    return std::to_string(t.Level()) + "/" + std::to_string(t.PanelID()) + "/" + std::to_string(t.PageID()) + "/" +
           std::to_string(t.ItemID()) + "/" + std::to_string(t.ButtonID());
}

// The three overrides only turn a hint into text; Record does the rest, in the same order for each
// kind of hint. The log is held by pointer and must outlive the last hint; it may be null, in
// which case only codes is filled.
class RecordingObserver : public CViewControllerObserver {
public:
    RecordingObserver(CViewControllerObservable* observable, std::vector<std::string>* log, std::string name)
        : CViewControllerObserver(observable), m_log(log), m_name(std::move(name))
    {
    }

    void OnHintTarget(CViewControllerObservable*, std::int32_t hint, const CTargID* target, std::int32_t first,
                      std::int32_t second) override
    {
        Record(std::to_string(hint) + " T " + TargetText(*target) + Ints(first, second));
    }
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override
    {
        std::string text = std::to_string(hint) + " L " + std::to_string(targets->size()) + ":";
        for (const CTargID& t : *targets) text += " " + TargetText(t);
        Record(text + Ints(first, second));
    }
    void OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command, std::int32_t first,
                      std::int32_t second) override
    {
        Record(std::to_string(hint) + " O " + std::to_string(command->Type()) + "/" +
               std::to_string(command->Action()) + Ints(first, second));
    }

    bool throws = false;
    std::function<void(std::int32_t)> hook;
    // Holds this observer's codes only, whereas the log mixes the lines of all observers that
    // share it.
    std::vector<std::int32_t> codes;

private:
    // Two zeros give no text, anything else prints both numbers: 0 and 6 give " 0,6".
    static std::string Ints(std::int32_t first, std::int32_t second)
    {
        return first || second ? " " + std::to_string(first) + "," + std::to_string(second) : std::string();
    }
    // The line is stored before the hook and the throw, so a hint that fails or starts another
    // command is still logged, ahead of whatever the nested command logs.
    void Record(const std::string& line)
    {
        // stoi stops at the first blank, so "155 O 3/0" gives 155. Each line must therefore begin
        // with the code, and the name is put in front only afterwards.
        codes.push_back(std::stoi(line));
        if (m_log) m_log->push_back(m_name.empty() ? line : m_name + ": " + line);
        if (hook) hook(codes.back());
        if (throws) throw std::runtime_error("observer failed");
    }

    std::vector<std::string>* m_log;
    std::string m_name;
};

}  // namespace ViewTest
