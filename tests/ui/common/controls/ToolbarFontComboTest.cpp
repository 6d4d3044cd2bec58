// The drawing toolbar's font box, offscreen: taking a new catalogue while
// keeping the selection leaves the box as taking it and then refilling
// while keeping the selection does (the same entries, the same choice and
// the same change signals), whatever was chosen before and whatever the
// names (names that differ only in case, an empty name, no fonts at all).
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"

#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CSystemFontInfoList Catalogue(const std::vector<std::string>& names)
{
    CSystemFontInfoList list;
    for (const std::string& name : names) {
        CSystemFontInfo record;
        record.fullName = name;
        record.family = name;
        list.push_back(record);
    }
    // A second face of a file is not listed.
    CSystemFontInfo second;
    second.fullName = "Second Face";
    second.faceIndex = 1;
    list.push_back(second);
    return list;
}

struct Box {
    Box()
    {
        bar.addAction(&action);
        combo = action.Combo();
    }
    QToolBar bar;
    CVQToolbarFontCombo action{32870, 180};
    CVQFontComboBox* combo = nullptr;
};

TEST(ToolbarFontComboTest, TakingACatalogueSelectsAsARefillJustAfterIt)
{
    const std::vector<std::vector<std::string>> lists = {
        {"Beta", "alpha", "Gamma"}, {"Sans", "sans", "SANS", "Mono"}, {"Zed", "", "Able"}, {}, {"Only"}};
    const CSystemFontInfoList before = Catalogue({"Gamma", "Delta", "sans"});
    for (const std::vector<std::string>& names : lists) {
        for (int chosenBefore : {-2, -1, 0, 2}) {  // -2: no catalogue before
            SCOPED_TRACE(testing::Message() << names.size() << " names, chosen before " << chosenBefore);
            const CSystemFontInfoList catalogue = Catalogue(names);
            Box refilled, kept;
            for (Box* box : {&refilled, &kept}) {
                ASSERT_NE(box->combo, nullptr);
                if (chosenBefore == -2) continue;
                box->action.SetCatalogue(&before);
                box->combo->setCurrentIndex(chosenBefore);
            }
            QSignalSpy refilledChanges(refilled.combo, &QComboBox::currentIndexChanged);
            QSignalSpy keptChanges(kept.combo, &QComboBox::currentIndexChanged);
            refilled.action.SetCatalogue(&catalogue);
            refilled.action.RefillKeepingSelection();
            kept.action.SetCatalogueKeepingSelection(&catalogue);

            // The toolbar's box lists the first faces in the catalogue's
            // order and selects the first entry, if any.
            ASSERT_EQ(kept.combo->count(), static_cast<int>(names.size()));
            for (int i = 0; i < kept.combo->count(); ++i)
                EXPECT_EQ(kept.combo->itemText(i).toStdString(), names[static_cast<std::size_t>(i)]);
            EXPECT_EQ(kept.combo->currentIndex(), names.empty() ? -1 : 0);
            ASSERT_EQ(kept.combo->count(), refilled.combo->count());
            for (int i = 0; i < kept.combo->count(); ++i) {
                EXPECT_EQ(kept.combo->itemText(i), refilled.combo->itemText(i));
                EXPECT_EQ(kept.combo->itemData(i), refilled.combo->itemData(i));
            }
            EXPECT_EQ(kept.combo->currentIndex(), refilled.combo->currentIndex());
            EXPECT_EQ(kept.combo->currentText(), refilled.combo->currentText());
            EXPECT_EQ(kept.action.GetSelectedFont(), refilled.action.GetSelectedFont());
            EXPECT_EQ(keptChanges.count(), refilledChanges.count());
        }
    }
}

}  // namespace
