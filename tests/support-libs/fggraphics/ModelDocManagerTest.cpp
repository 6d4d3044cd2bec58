#include "support-libs/fggraphics/CFGModelDocManager.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

TEST(ModelDocManagerTest, AnswersThroughTheModelAndServesThePanelAccess)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    const std::string support = tmp.File("support") + "/";
    ASSERT_EQ(store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support), S_OK);
    CQ7DocManager model(store);
    CFGModelDocManager adapter(model);

    VARIANT path;
    ASSERT_EQ(adapter.GetSupportFilesPath(&path), S_OK);
    EXPECT_EQ(path.bstrVal(), support);
    EXPECT_EQ(adapter.GetSupportFilesPath(nullptr), E_INVALIDARG);

    // Property reads give what the model gives.
    for (const std::int32_t id : {0x113, 0x30a, 0x204}) {
        SCOPED_TRACE(id);
        VARIANT direct, routed;
        EXPECT_EQ(adapter.GetProperty(id, &routed, 1, 1, 1, 0, -1, 0), model.GetProperty(id, &direct, 1, 1, 1, 0, -1, 0));
        EXPECT_EQ(routed, direct);
    }
    std::int32_t popupType = 77;
    EXPECT_EQ(adapter.GetPopupType(1, 502, &popupType), model.GetPopupType(1, 502, &popupType));

    // Effects by number: out of range, empty slot.
    const GfEffectDefinition* effect = nullptr;
    EXPECT_EQ(adapter.GetEffectDefByNumber(0, &effect), E_INVALIDARG);
    EXPECT_EQ(adapter.GetEffectDefByNumber(64, &effect), E_INVALIDARG);
    EXPECT_EQ(adapter.GetEffectDefByNumber(5, &effect), S_FALSE);
    EXPECT_EQ(effect, nullptr);

    // Sub-page sets and dynamic images are not found yet.
    VARIANT out;
    EXPECT_EQ(adapter.GetSubPageSetProperty(1, 3, 0x3104, &out), S_FALSE);
    EXPECT_EQ(adapter.GetSubPageSetProperty(0, 3, 0x3104, &out), E_INVALIDARG);
    EXPECT_EQ(adapter.GetSubPageSetItemCount(1, 3, &out), S_FALSE);
    EXPECT_LT(adapter.GetDynamicImageLocalFileName(1, "cam", &out), 0);

    CPanelAccess access(&adapter, 1);
    EXPECT_EQ(access.GetPPFPath("MVP.ppf"), support + "PPFs/MVP.ppf");
    std::int32_t width = -1, height = -1;
    EXPECT_EQ(access.GetSubPageSetSize(3, &width, &height), S_FALSE);
    EXPECT_EQ(width, -1);

    // The process-wide pointer holds the adapter.
    ResetRenderDocManager();
    EXPECT_EQ(SetRenderDocManager(&adapter), S_OK);
    EXPECT_EQ(GetRenderDocManager(), &adapter);
    ResetRenderDocManager();
}
