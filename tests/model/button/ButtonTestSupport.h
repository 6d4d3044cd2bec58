// A panel double with one page holding buttons, and the helpers the button
// and state tests share: a dump of an object's written properties (mode 2,
// as the element writers write them) and the replay of stored undo and redo
// commands on a button.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"

#include "FakeButtonPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::string VariantText(const VARIANT& v)
{
    std::ostringstream s;
    switch (v.vt()) {
    case VT_EMPTY: return "-";
    case VT_I2: s << "i2:" << v.iVal(); break;
    case VT_I4: s << "i4:" << v.lVal(); break;
    case VT_BOOL: s << "b:" << (v.boolVal() == VARIANT_TRUE ? 1 : 0); break;
    case VT_BSTR: s << "s:" << v.bstrVal(); break;
    default:
        if (v.vt() == (VT_ARRAY | VT_BSTR)) {
            s << "a:";
            for (std::size_t i = 0; v.parray() && i < v.parray()->ElementCount(); ++i)
                s << v.parray()->At(i).bstrVal() << ";";
        } else {
            s << "vt" << v.vt();
        }
    }
    return s.str();
}

inline std::string WrittenState(const CQ7State& state)
{
    std::string out = "state";
    for (std::int32_t id = 0x404; id <= 0x429; ++id) {
        VARIANT v;
        if (state.GetProperty(id, &v, 2) == S_OK && !v.IsEmpty())
            out += " " + std::to_string(id) + "=" + VariantText(v);
    }
    for (std::int32_t i = 1; i <= state.BitmapEntryCount(); ++i) {
        VARIANT f, j;
        state.GetBitmapEntryFileName(i, &f, 0);
        state.GetBitmapEntryJustification(i, &j, 0);
        out += " bmp" + std::to_string(i) + "=" + VariantText(f) + "/" + VariantText(j);
    }
    return out;
}

inline std::string WrittenButton(const CQ7Button& button)
{
    std::string out = "button";
    for (std::int32_t id = 0x302; id <= 0x36f; ++id) {
        VARIANT v;
        if (button.GetProperty(id, &v, 2) == S_OK && !v.IsEmpty())
            out += " " + std::to_string(id) + "=" + VariantText(v);
    }
    for (std::int32_t n = 1; n <= button.StateCapacity(); ++n) {
        CQ7State* s = nullptr;
        if (button.GetState(n, &s) == S_OK && s) out += "\n" + std::to_string(n) + ": " + WrittenState(*s);
    }
    return out;
}

// Runs a stored command tree on the button as the document manager runs a
// composite: not undoable, the root and then its steps in order (undo
// records hold the later inverses as steps of the first).
inline void Replay(CQ7Button& button, CQ8Command* command, bool /*undo*/)
{
    ASSERT_NE(command, nullptr);
    std::vector<CQ8Command*> steps;
    command->ResetSubCommandIterator();
    for (CQ8Command* s = command->NextSubCommand(); s; s = command->NextSubCommand()) steps.push_back(s);
    auto run = [&](CQ8Command* c) {
        c->SetUndoable(VARIANT_FALSE);
        if (c->Type() == CT_State || c->Type() == CT_BitmapEntry) {
            CQ7State* state = nullptr;
            button.GetState(c->StateID(), &state);
            c->SetState(state);
        }
        button.ExecuteCommand(c);
    };
    run(command);
    for (CQ8Command* s : steps) run(s);
}

// A page (id 4, "Main") of the panel double with one button (id 7).
class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        button = MakeButton(7, "Knob");
    }

    CQ7Button* MakeButton(std::int32_t id, const std::string& name, std::int32_t states = 2)
    {
        owned.push_back(std::make_unique<CQ7Button>(&panel));
        CQ7Button* b = owned.back().get();
        b->CQ7DMBase::SetID(id);
        b->SetBoundWidth(2048);
        b->SetProperty(0x307, VARIANT::Bstr(name));
        page.Add(b);
        for (std::int32_t n = 1; n <= states; ++n) AddState(*b);
        return b;
    }

    CQ7State* AddState(CQ7Button& b)
    {
        auto* s = new CQ7State(&panel);
        s->SetOwnerButton(&b);
        const std::int32_t number = b.StateCount() + 1;
        EXPECT_EQ(b.SetStateAt(number, s, 1), S_OK);
        return s;
    }

    CQ7State* State(CQ7Button& b, std::int32_t n)
    {
        CQ7State* s = nullptr;
        b.GetState(n, &s);
        return s;
    }

    // An undoable set-value command on the button.
    std::unique_ptr<CQ8Command> ButtonSet(std::int32_t id, const VARIANT& value, CQ7Button* b = nullptr)
    {
        b = b ? b : button;
        auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(id), value, panel.panelId, 4,
                                              b->ID(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
        c->SetButton(b);
        c->SetUndoable(VARIANT_TRUE);
        return c;
    }

    std::unique_ptr<CQ8Command> StateCommand(std::int32_t action, std::int32_t id, const VARIANT& value,
                                             std::int32_t number, CQ7Button* b = nullptr)
    {
        b = b ? b : button;
        auto c = std::make_unique<CQ8Command>(action, CT_State, VARIANT::I4(id), value, panel.panelId, 4, b->ID(),
                                              number, 0, 0, 0, 0, 0, 0, 0, 0);
        c->SetButton(b);
        c->SetState(State(*b, number));
        c->SetUndoable(VARIANT_TRUE);
        return c;
    }

    // Runs the command, then checks that undo gives back the tree before it
    // and redo the tree after it.
    void ExpectUndoRedo(CQ8Command* command, CQ7Button& b, const std::string& before)
    {
        const std::string after = WrittenButton(b);
        ASSERT_NE(command->Memento(), nullptr);
        Replay(b, command->Memento()->UndoCommand(), true);
        EXPECT_EQ(WrittenButton(b), before);
        Replay(b, command->Memento()->RedoCommand(), false);
        EXPECT_EQ(WrittenButton(b), after);
    }

    // A further holder that lives as long as the fixture's buttons.
    FakeHolder& Holder(Q7HolderKind kind, std::int32_t id, const std::string& name)
    {
        holders.push_back(std::make_unique<FakeHolder>(kind, id, name));
        return *holders.back();
    }

    FakeButtonPanel panel;
    FakeHolder page{Q7HolderKind::Page, 4, "Main"};
    std::vector<std::unique_ptr<FakeHolder>> holders;
    std::vector<std::unique_ptr<CQ7Button>> owned;
    CQ7Button* button = nullptr;
};
