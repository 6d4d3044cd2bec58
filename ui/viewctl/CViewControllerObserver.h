// The receiving side of the view controller's hints. Every window that
// follows the view controller derives from it and overrides what it needs.
// Filter bits 0 and 1 decide which object hints reach it: the hints of
// top-level commands carry index 0, those of sub-commands index 1.
#pragma once

#include "model/core/CObserver.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <vector>

class CCmdUI;
class CQ8Command;
class CViewControllerObservable;

class CViewControllerObserver : public CObserver {
public:
    CViewControllerObserver() = default;
    // Attaches itself to the observable (null: nothing).
    explicit CViewControllerObserver(CViewControllerObservable* observable);
    CViewControllerObserver(const CViewControllerObserver&) = delete;
    CViewControllerObserver& operator=(const CViewControllerObserver&) = delete;
    // Detaches itself from every observable it is attached or subscribed to.
    ~CViewControllerObserver() override;

    virtual bool IsValidFilterIndex(std::int32_t index) const { return index < 2; }
    virtual void OnHint(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                        std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    virtual void OnHintTarget(CViewControllerObservable* observable, std::int32_t hint, const CTargID* target,
                              std::int32_t first, std::int32_t second);
    virtual void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint,
                               const std::vector<CTargID>* targets, std::int32_t first, std::int32_t second);
    virtual void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                              std::int32_t first, std::int32_t second);
    // Menu command routing for the observer holding command focus: non-zero
    // when handled.
    virtual std::int32_t OnUpdateCommand(std::uint32_t commandId, CCmdUI* commandUi);
    virtual std::int32_t OnCommand(std::uint32_t commandId);

    // An invalid index changes nothing / reads as not set.
    void SetFilter(std::int32_t index, bool on);
    bool IsFilterSet(std::int32_t index) const;

    void SetCommandFocus(CViewControllerObservable* viewController);
    void ClearCommandFocus(CViewControllerObservable* viewController);

private:
    friend class CViewControllerObservable;

    std::uint32_t m_filter = 3;
    // The observables this observer is attached or subscribed to.
    std::vector<CViewControllerObservable*> m_observables;
};
