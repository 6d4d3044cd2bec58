/*
 * Runs create, set-value and destroy commands for dynamic images through the manager and reads the
 * panel back after each one. A create yields the id that the later commands carry, so it has to
 * run first. One test walks four commands back and forward through undo and redo, where the image
 * must return under the same id with its values. The other sends commands that must be refused and
 * checks that the one existing image stays as it was.
 */
#include "PanelExecuteFixture.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <string>

using namespace PanelTest;

namespace {

class DynamicImageCommandsTest : public PanelExecuteFixture {
protected:
    void SetUp() override { OpenPanel(&transport); }

    std::unique_ptr<CQ8Command> Command(std::int32_t action, std::int32_t id = 0, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(CT_DynamicImage, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }

    // Creates an image through Execute; its id.
    std::int32_t Create(const std::string& name)
    {
        // The id goes in as 0 because the image does not exist yet; executing the command writes
        // the new id into it, and it is read back from there.
        auto c = Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        EXPECT_EQ(Result(*c), S_OK);
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        return id;
    }

    CQ7DynamicImage* Image(const std::string& name)
    {
        CQ7DynamicImage* image = nullptr;
        panel->FindDynamicImage(name, &image);
        return image;
    }

    UndoTest::CTestTransport transport;
};

}  // namespace

TEST_F(DynamicImageCommandsTest, CreateSetAndRemoveAreUndoneAndRedone)
{
    const std::int32_t id = Create("Cam");
    ASSERT_GE(id, 1);
    ASSERT_NE(Image("Cam"), nullptr);
    // The image collection holds the image under its name with the character 4 in front. The
    // prefix is a separate string because in "\x04Cam" the hex escape would swallow the C and the
    // a as further digits.
    EXPECT_NE(panel->ImageCollection()->FindImage(std::string(1, '\x04') + "Cam"), nullptr);

    auto host = Command(CA_SetValue, id, kPropDynamicHost, VARIANT::Bstr("server:8080/"));
    ASSERT_EQ(manager.Execute(host.get()), S_OK);
    EXPECT_EQ(Result(*host), S_OK);
    // The trailing slash of the host is dropped when the value is set.
    EXPECT_EQ(Image("Cam")->Host(), "server:8080");
    auto rename = Command(CA_SetValue, id, kPropDynamicName, VARIANT::Bstr("Door"));
    ASSERT_EQ(manager.Execute(rename.get()), S_OK);
    ASSERT_NE(Image("Door"), nullptr);
    EXPECT_NE(panel->ImageCollection()->FindImage(std::string(1, '\x04') + "Door"), nullptr);

    auto remove = Command(CA_Destroy, id);
    ASSERT_EQ(manager.Execute(remove.get()), S_OK);
    EXPECT_EQ(panel->DynamicImages().Count(), 0);

    // Undo restores the removed image with its id and values, then the
    // rename, the host and finally the create; redo walks forward again.
    ASSERT_EQ(Undo(), S_OK);
    ASSERT_NE(Image("Door"), nullptr);
    EXPECT_EQ(Image("Door")->ID(), id);
    EXPECT_EQ(Image("Door")->Host(), "server:8080");
    ASSERT_EQ(Undo(), S_OK);
    ASSERT_NE(Image("Cam"), nullptr);
    ASSERT_EQ(Undo(), S_OK);
    EXPECT_EQ(Image("Cam")->Host(), "");
    ASSERT_EQ(Undo(), S_OK);
    EXPECT_EQ(panel->DynamicImages().Count(), 0);

    ASSERT_EQ(Redo(), S_OK);
    ASSERT_NE(Image("Cam"), nullptr);
    EXPECT_EQ(Image("Cam")->ID(), id);
    ASSERT_EQ(Redo(), S_OK);
    ASSERT_EQ(Redo(), S_OK);
    ASSERT_NE(Image("Door"), nullptr);
    EXPECT_EQ(Image("Door")->Host(), "server:8080");
    ASSERT_EQ(Redo(), S_OK);
    EXPECT_EQ(panel->DynamicImages().Count(), 0);
}

TEST_F(DynamicImageCommandsTest, RefusedCommandsChangeNothing)
{
    const std::int32_t id = Create("Cam");
    struct Row {
        const char* what;
        std::unique_ptr<CQ8Command> command;
    };
    // The panel holds just "Cam", so "CAM" shows that names are compared without regard to case,
    // and id + 5 belongs to no image.
    Row rows[] = {
        {"create without the name item", Command(CA_Create, 0, kPropDynamicHost, VARIANT::Bstr("h"))},
        {"create with a taken name", Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr("CAM"))},
        {"create with an over-long name", Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr(std::string(128, 'x')))},
        {"set on an unknown id", Command(CA_SetValue, id + 5, kPropDynamicHost, VARIANT::Bstr("h"))},
        {"remove of an unknown id", Command(CA_Destroy, id + 5)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The refusal is read from the command's own result, so what Execute returns is not
        // checked here.
        manager.Execute(row.command.get());
        EXPECT_NE(Result(*row.command), S_OK);
        CQ7DynamicResource* resource = nullptr;
        row.command->GetDynamicResource(&resource);
        EXPECT_EQ(resource, nullptr);
        EXPECT_EQ(panel->DynamicImages().Count(), 1);
        EXPECT_EQ(Image("Cam")->Host(), "");
    }
}
