/*
 * Tests the panel's store of dynamic images through the panel's own calls: adding with a given or
 * an automatic id, finding by id, name or local file, and removing. Each image is built as a
 * unique_ptr whose address goes to AddDynamicImage, and later lookups hand back raw pointers.
 */
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<CQ7DynamicImage> Image(const std::string& name)
{
    return std::make_unique<CQ7DynamicImage>(name, 0, "", "", "host", "", name + ".png", 0, false, false, nullptr);
}

}  // namespace

TEST(PanelDynamicImagesTest, IdsFillTheFirstGapAndForcedIdsMustBeFree)
{
    CQ7Panel panel(nullptr);
    for (std::int32_t id : {1, 2, 4}) {
        auto image = Image("img" + std::to_string(id));
        ASSERT_EQ(panel.AddDynamicImage(&image, id), S_OK);
    }
    // Id 0 asks for the lowest free id: with 1, 2 and 4 taken, this image gets 3 and the next one
    // 5.
    auto third = Image("third");
    ASSERT_EQ(panel.AddDynamicImage(&third, 0), S_OK);
    auto fifth = Image("fifth");
    ASSERT_EQ(panel.AddDynamicImage(&fifth, 0), S_OK);
    CQ7DynamicImage* found = nullptr;
    ASSERT_EQ(panel.FindDynamicImage("THIRD", &found), S_OK);
    EXPECT_EQ(found->ID(), 3);
    ASSERT_EQ(panel.GetDynamicImage(5, &found), S_OK);
    EXPECT_EQ(found->ResourceName(), "fifth");
    EXPECT_EQ(found->GetPanel(), &panel.DynamicImages());

    auto clash = Image("other");
    EXPECT_EQ(panel.AddDynamicImage(&clash, 2), S_FALSE);
    // The pointer is emptied even when the add is refused, so the caller can't retry with the same
    // image.
    EXPECT_EQ(clash, nullptr);
    auto same = Image("IMG2");
    EXPECT_EQ(panel.AddDynamicImage(&same, 2), S_FALSE);
    EXPECT_EQ(panel.DynamicImages().Count(), 5);

    std::int32_t flag = 0;
    CQ7DynamicImage stranger;
    stranger.SetID(9);
    EXPECT_EQ(panel.RemoveDynamicImage(&stranger, &flag), S_FALSE);
    EXPECT_EQ(flag, -402);
    // Removal matches by id, not by object: this local image was never added, yet with id 3 it
    // takes out "third".
    stranger.SetID(3);
    EXPECT_EQ(panel.RemoveDynamicImage(&stranger, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(panel.GetDynamicImage(3, &found), S_FALSE);
    EXPECT_EQ(found, nullptr);
    auto again = Image("again");
    ASSERT_EQ(panel.AddDynamicImage(&again, 0), S_OK);
    ASSERT_EQ(panel.FindDynamicImage("again", &found), S_OK);
    EXPECT_EQ(found->ID(), 3);
}

TEST(PanelDynamicImagesTest, UniqueNamesAndLocalFileLookup)
{
    CQ7Panel panel(nullptr);
    auto first = Image("Cam");
    first->SetFetchResult("dyn1.PNG", 10, 2, 2);
    ASSERT_EQ(panel.AddDynamicImage(&first, 0), S_OK);
    EXPECT_EQ(panel.DynamicImages().MakeUniqueName("cam"), "cam 1");
    EXPECT_EQ(panel.DynamicImages().MakeUniqueName("Other"), "Other");
    const std::string longName(127, 'z');
    auto longOne = Image(longName);
    ASSERT_EQ(panel.AddDynamicImage(&longOne, 0), S_OK);
    // The result stays at 127 characters, so the name loses its last two letters to make room for
    // " 1".
    EXPECT_EQ(panel.DynamicImages().MakeUniqueName(longName), std::string(125, 'z') + " 1");
    CQ7DynamicImage* found = nullptr;
    ASSERT_EQ(panel.FindDynamicImageByLocalFile("DYN1.png", &found), S_OK);
    EXPECT_EQ(found->ResourceName(), "Cam");
}
