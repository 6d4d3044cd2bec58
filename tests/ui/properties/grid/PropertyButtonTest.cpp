// The row button: its borders and glyphs in pixels, the pressed look while
// the mouse leaves and comes back, and the order of its posted press and
// release messages.
#include "GridTestSupport.h"

#include "ui/properties/grid/CPropertyButton.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace GridTest;

namespace {

// The trip through rgb() leaves an opaque colour of 8 bits a channel, the same form Pixel reads
// from an RGB32 image. QColor compares its spec, alpha and 16-bit channels, so a palette colour
// used as it stands could differ from a pixel that looks the same.
QColor Role(QPalette::ColorRole role) { return QColor(QGuiApplication::palette().color(role).rgb()); }

class PropertyButtonTest : public ::testing::Test {
protected:
    PropertyButtonTest()
    {
        // The window owns the button as its Qt parent, so the fixture does not delete it.
        button = new CPropertyButton(window.window.get());
        // The pixel and mouse positions in the tests count from the button's own corner: with 20
        // by 20 pixels the last one is (19, 19), (10, 10) lies inside and (40, 40) outside.
        button->setGeometry(10, 10, 20, 20);
        QObject::connect(button, &CPropertyButton::ButtonMessage,
                         [this](std::uint32_t message, int id) {
                             EXPECT_EQ(id, kRowButtonId);
                             messages.push_back(message);
                         });
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
        window.Show();
    }
    // Settles first, so that posted messages and pending repaints are done before the picture is
    // taken.
    QImage Image()
    {
        Settle();
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A move with no button held, sent straight to the button without an Enter event before it.
    void Hover()
    {
        Mouse(button, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    }
    CTestWindow window;
    CPropertyButton* button = nullptr;
    std::vector<std::uint32_t> messages;
    int clicks = 0;
};

}  // namespace

// Two rings are probed at opposite corners: (0, 0) and (19, 19) for the outer edge, (1, 1) and
// (18, 18) for the inner one. A raised button has light over shadow outside and light over dark
// inside; pressing it swaps both pairs.
TEST_F(PropertyButtonTest, EachBorderStyleDrawsItsEdgesPressedOrNot)
{
    const QColor face = Role(QPalette::Button), light = Role(QPalette::Light), dark = Role(QPalette::Dark),
                 shadow = Role(QPalette::Shadow);
    struct Case {
        const char* what;
        int style;
        bool hover, pressed;
        QColor outer, outerBottom, inner, innerBottom;
    };
    const std::vector<Case> cases = {
        {"raised", CPropertyButton::kBorderRaised, false, false, light, shadow, light, dark},
        {"raised, pressed", CPropertyButton::kBorderRaised, true, true, shadow, light, dark, light},
        {"flat", CPropertyButton::kBorderFlat, false, false, face, face, face, face},
        {"flat under the mouse", CPropertyButton::kBorderFlat, true, false, light, shadow, face, face},
        {"flat, pressed", CPropertyButton::kBorderFlat, true, true, shadow, light, face, face},
        {"hover style", CPropertyButton::kBorderHover, false, false, light, shadow, face, face},
        {"hover style under the mouse", CPropertyButton::kBorderHover, true, false, light, shadow, light, dark},
        {"no border", CPropertyButton::kBorderNone, false, false, face, face, face, face},
        {"no border, pressed", CPropertyButton::kBorderNone, true, true, face, face, face, face},
    };
    // With no glyph the pixel at (10, 10) must show the plain face in each case.
    button->SetGlyph(CPropertyButton::kGlyphNone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->SetBorderStyle(c.style);
        if (c.hover) Hover();
        if (c.pressed) Press(button, QPoint(10, 10));
        const QImage image = Image();
        EXPECT_EQ(Pixel(image, 0, 0), c.outer);
        EXPECT_EQ(Pixel(image, 19, 19), c.outerBottom);
        EXPECT_EQ(Pixel(image, 1, 1), c.inner);
        EXPECT_EQ(Pixel(image, 18, 18), c.innerBottom);
        EXPECT_EQ(Pixel(image, 10, 10), face);
        if (c.pressed) Release(button, QPoint(10, 10));
        // The button is shared by all cases, so the hover has to end here as well as the press.
        // The plain "flat" case runs right after a pressed one and expects no edges, while a flat
        // button under the mouse has them.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
}

TEST_F(PropertyButtonTest, GlyphsSitCentredInTheContent)
{
    // Without a border the content is the button less 2 pixels a side:
    // 16 by 16 at (2, 2).
    button->SetBorderStyle(CPropertyButton::kBorderNone);
    const QColor black(0, 0, 0), face = Role(QPalette::Button);
    struct Case {
        int glyph;
        // Ink points must be black. Clear points lie beside the shape and must show the face, so a
        // glyph that is shifted or a pixel too large fails too.
        std::vector<QPoint> ink, clear;
    };
    // The content corner (2, 2) is added to each glyph point: the down triangle's tip (7, 10)
    // lands on (9, 12), and (9, 13) just below it must be clear. The small triangles reach from x
    // 6 to 12 instead of 5 to 13.
    const std::vector<Case> cases = {
        {CPropertyButton::kGlyphDots, {{5, 15}, {5, 16}, {9, 15}, {13, 16}}, {{5, 17}, {6, 16}, {5, 14}, {7, 15}}},
        {CPropertyButton::kGlyphUp, {{5, 11}, {9, 7}, {13, 11}, {9, 10}}, {{9, 6}, {4, 11}, {5, 12}}},
        // The down triangle in a 16 by 16 content: (3, 6), (7, 10), (11, 6) from its corner.
        {CPropertyButton::kGlyphDown, {{5, 8}, {9, 12}, {13, 8}, {9, 9}}, {{9, 13}, {5, 7}, {14, 8}}},
        {CPropertyButton::kGlyphUpSmall, {{6, 11}, {9, 8}, {12, 11}}, {{9, 7}, {13, 11}}},
        {CPropertyButton::kGlyphDownSmall, {{6, 8}, {9, 11}, {12, 8}}, {{9, 12}, {5, 8}}},
        {CPropertyButton::kGlyphNone, {}, {{9, 9}, {5, 15}, {9, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("glyph " + std::to_string(c.glyph));
        button->SetGlyph(c.glyph);
        const QImage image = Image();
        for (const QPoint& p : c.ink) EXPECT_EQ(Pixel(image, p.x(), p.y()), black) << p.x() << "," << p.y();
        for (const QPoint& p : c.clear) EXPECT_EQ(Pixel(image, p.x(), p.y()), face) << p.x() << "," << p.y();
    }
}

// The pressed look follows the mouse in and out while the button is held, but the messages do not:
// the whole trip posts one press, and the release outside still posts its own message without a
// click.
TEST_F(PropertyButtonTest, LeavingWhilePressedDropsThePressedLookAndReleasingOutsideClicksNothing)
{
    Press(button, QPoint(10, 10));
    EXPECT_TRUE(button->HasPressedLook());
    MoveHeld(button, QPoint(40, 40));
    EXPECT_FALSE(button->HasPressedLook());
    EXPECT_FALSE(button->isDown());
    MoveHeld(button, QPoint(10, 10));
    EXPECT_TRUE(button->HasPressedLook());
    MoveHeld(button, QPoint(-5, 3));
    // Messages are posted, so the list is complete only after the event loop has run.
    Settle();
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{CPropertyButton::kPressedMessage}));
    Release(button, QPoint(-5, 3));
    Settle();
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{CPropertyButton::kPressedMessage, CPropertyButton::kReleasedMessage}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->HasPressedLook());
    EXPECT_FALSE(button->IsLeftDown());
}

TEST_F(PropertyButtonTest, AClickAndADoubleClickPostTheirMessagesInOrder)
{
    Click(button, QPoint(10, 10));
    Settle();
    EXPECT_EQ(clicks, 1);
    messages.clear();
    DoubleClick(button, QPoint(10, 10));
    Settle();
    const std::uint32_t down = CPropertyButton::kPressedMessage, up = CPropertyButton::kReleasedMessage;
    // Four mouse events give five messages: an extra release stands before the second press.
    EXPECT_EQ(messages, (std::vector<std::uint32_t>{down, up, up, down, up}));
    // The count was not cleared with the messages: one from the single click and two from the
    // double click.
    EXPECT_EQ(clicks, 3);
}

TEST_F(PropertyButtonTest, LosingTheFocusOrBeingDisabledEndsThePress)
{
    // clearFocus does nothing on a widget without the focus, so the button must hold it before the
    // press.
    button->setFocus();
    Press(button, QPoint(10, 10));
    ASSERT_TRUE(button->HasPressedLook());
    button->clearFocus();
    EXPECT_FALSE(button->HasPressedLook());
    EXPECT_FALSE(button->IsLeftDown());
    EXPECT_FALSE(button->IsHover());
    // Ends the first mouse sequence, so that the second press starts from a button that is up.
    Release(button, QPoint(10, 10));
    Press(button, QPoint(10, 10));
    button->setEnabled(false);
    EXPECT_FALSE(button->HasPressedLook());
    EXPECT_FALSE(button->IsCaptured());
}
