// The palette editor's entries: copy, paste, clear and commit of one entry,
// and the entry the editor shows in its fields and preview.
#include "ui/properties/palette/CPaletteDialog.h"

#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "platform/TextCodec.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/palette/CPaletteEntryList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

using Operation = CPaletteDialog::Operation;
// The texts and names below are per operation: Make takes the first text of a pair when no command
// results, Run the second when a step fails.
constexpr Operation kCopyEntryCommand{
    "Error creating copy palette entry command.", "Error processing copy palette entry command:\n%s"};
constexpr Operation kPasteEntryCommand{
    "Error creating paste palette entry command.", "Error processing paste palette entry command:\n%s"};
constexpr Operation kClearEntryCommand{
    "Error creating palette entry clear command.", "Error processing palette entry clear command:\n%s"};
constexpr Operation kCommitCommand{
    "Error creating palette entry change command.", "Error processing palette entry change command:\n%s"};
// These name the whole command. They are set on its root, so a change of name and colour together
// carries one name.
constexpr const char* kEntryChange = "Palette Entry Change";
constexpr const char* kEntryClear = "Palette Entry Clear";

// The model holds names as code page 1252 bytes and Qt holds Unicode, so a name passes through one
// of these two on each crossing. Comparing or storing a name without them would go wrong for
// accented letters.
QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }
std::string FromQt(const QString& text) { return TextCodec::Utf8ToCp1252(text.toStdString()); }

}  // namespace

// ---- Entry operations -------------------------------------------------------------------

void CPaletteDialog::OnCopyEntry()
{
    // Must come first: Code() packs the selected palette with the entry, so a palette that has
    // gone would address nothing. Palette 3, entry 1 gives 3 << 8 | 0 = 768.
    if (!EnsureSelection()) return;
    auto command = Make(kCopyEntryCommand, [&] {
        return CCommandBuilder(CA_Copy, CT_PaletteEntry).Property(0).Panel(m_panelId).PaletteCode(Code(m_entry)).Make();
    });
    // The clipboard now holds an entry, which can change what the paste buttons allow.
    if (command && Run(*command, kCopyEntryCommand)) UpdateButtons();
}

void CPaletteDialog::OnPasteEntry()
{
    if (!EnsureSelection()) return;
    // The clipboard may have changed since the buttons were last updated, so its kind is asked
    // again and a stale button corrected instead of a command being run.
    if (PasteKind() != kPasteKindEntry) {
        UpdateButtons();
        return;
    }
    // Kept in a local so that the command, the refresh and the signal all name the same entry,
    // even if m_entry moves while the command runs.
    const int entry = m_entry;
    auto command = Make(kPasteEntryCommand, [&] {
        return CCommandBuilder(CA_Paste, CT_PaletteEntry).Property(0).Panel(m_panelId).PaletteCode(Code(entry)).Make();
    });
    if (!command || !Run(*command, kPasteEntryCommand)) return;
    RefreshEntryViews(entry, true);
    // While m_selecting is set, MoveToEntry starts no auto-commit, so filling the fields cannot
    // write half-shown values back.
    m_selecting = true;
    ShowEntry(entry);
    m_selecting = false;
    emit PaletteEntryChanged(entry, m_selectedPalette);
}

// Empties the name and sets the colour to 0, which is black with alpha 0, not opaque black. The
// colour step hangs under the name step, so both are run and undone as one command.
void CPaletteDialog::OnClearEntry()
{
    if (!EnsureSelection()) return;
    const int entry = m_entry;
    std::string oldName;
    std::uint32_t oldValue = 0;
    // The old values are needed afterwards to tell whether a command that failed still changed
    // something.
    if (!ReadEntry(entry, &oldName, &oldValue)) return;
    auto command = Make(kClearEntryCommand, [&] {
        auto name = CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                        .Property(kPropPaletteName)
                        .Value(VARIANT::Bstr(std::string()))
                        .Panel(m_panelId)
                        .PaletteCode(Code(entry))
                        .Make();
        (void)name->AddSubCommand(CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                                      .Property(kPropPaletteColorValue)
                                      .Value(VARIANT::I4(0))
                                      .Panel(m_panelId)
                                      .PaletteCode(Code(entry))
                                      .Make());
        (void)name->SetNameIfEmpty(kEntryClear);
        return name;
    });
    if (!command) return;
    const bool done = Run(*command, kClearEntryCommand);
    // Whatever happened, the editor shows the entry as the model holds it.
    RefreshEntryViews(entry, true);
    ShowEntry(entry);
    std::string name;
    std::uint32_t value = 0;
    // A failed run may have done one of its two steps. If the name was cleared but the colour
    // refused, done is false, yet the name differs from oldName and the owner is still told.
    if (done || (ReadEntry(entry, &name, &value) && (name != oldName || value != oldValue)))
        emit PaletteEntryChanged(entry, m_selectedPalette);
}

void CPaletteDialog::Commit() { CommitEntry(false); }

// Writes the fields into m_entry, the entry they were filled from. With leaving set, the caller is
// about to show another entry, so the views are updated without selecting this one and the fields
// are left alone.
void CPaletteDialog::CommitEntry(bool leaving)
{
    if (!m_initialised) return;
    const int entry = m_entry;
    std::string oldName;
    std::uint32_t oldValue = 0;
    // An entry that cannot be read: its palette has gone.
    if (!ReadEntry(entry, &oldName, &oldValue)) {
        (void)EnsureSelection();
        return;
    }
    // Converted to the model's encoding first, so the comparison with oldName is byte for byte.
    const std::string newName = FromQt(m_name->text());
    const std::uint32_t newValue = EditedColor();
    auto command = Make(kCommitCommand, [&] {
        std::unique_ptr<CQ8Command> root;
        // Only what differs gets a step. With both changed the name is the root and the colour its
        // sub-command; with the colour alone, the colour command is itself the root.
        if (newName != oldName)
            root = CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                       .Property(kPropPaletteName)
                       .Value(VARIANT::Bstr(newName))
                       .Panel(m_panelId)
                       .PaletteCode(Code(entry))
                       .Make();
        if (newValue != oldValue) {
            auto value = CCommandBuilder(CA_SetValue, CT_PaletteEntry)
                             .Property(kPropPaletteColorValue)
                             .Value(VARIANT::I4(static_cast<std::int32_t>(newValue)))
                             .Panel(m_panelId)
                             .PaletteCode(Code(entry))
                             .Make();
            if (root)
                (void)root->AddSubCommand(std::move(value));
            else
                root = std::move(value);
        }
        if (root) (void)root->SetNameIfEmpty(kEntryChange);
        return root;
    });
    if (!command) return;
    const bool done = Run(*command, kCommitCommand);
    // The grid and the list show the entry as the model holds it: the new
    // values, or what is left after a refused step.
    RefreshEntryViews(entry, !leaving);
    // Showing the entry again also moves m_startColor to the stored colour, so a later reset
    // returns to what was just committed and not to the colour before it.
    if (!leaving) {
        m_selecting = true;
        ShowEntry(entry);
        m_selecting = false;
    }
    std::string name;
    std::uint32_t value = 0;
    if (done || (ReadEntry(entry, &name, &value) && (name != oldName || value != oldValue)))
        emit PaletteEntryChanged(entry, m_selectedPalette);
}

void CPaletteDialog::OnReset()
{
    // The colour comes from m_startColor, noted when the entry was last shown, but the name is
    // read from the model again, as no copy of it is kept. If the entry cannot be read, the name
    // field stays as it is.
    SetEditColor(m_startColor & 0xFFFFFFu, static_cast<int>(m_startColor >> 24));
    std::string name;
    std::uint32_t value = 0;
    if (ReadEntry(m_entry, &name, &value)) m_name->setText(ToQt(name));
}

// ---- The entry shown -------------------------------------------------------------------

void CPaletteDialog::MoveToEntry(int entry, bool byDesigner)
{
    if (entry < 1 || entry > kEntryCount) return;
    // Must run before m_entry changes: CommitEntry takes both m_entry and the fields, which still
    // belong to the entry being left. Selections made by the editor itself are excluded through
    // byDesigner and m_selecting.
    if (byDesigner && entry != m_entry && m_autoCommit->isChecked() && !m_selecting) CommitEntry(true);
    m_entry = entry;
    // The former value is put back at the end, not false, because a caller may already have set
    // the flag.
    const bool selecting = m_selecting;
    m_selecting = true;
    {
        // Without the blockers, selecting here would be reported as a pick and lead back into this
        // method. The grid counts from 0 and the list from 1, so entry 1 is cell 0.
        const QSignalBlocker quietGrid(m_grid);
        const QSignalBlocker quietList(m_list);
        if (m_grid->GetSelectedPaletteIndex() != entry - 1) m_grid->SelectPaletteIndex(entry - 1);
        m_list->SelectRow(entry, true);
    }
    ShowEntry(entry);
    m_selecting = selecting;
}

void CPaletteDialog::ShowEntry(int entry)
{
    std::string name;
    std::uint32_t value = 0;
    // An entry that cannot be read is shown as unnamed and fully transparent, so nothing of the
    // previous entry stays in the fields.
    if (!ReadEntry(entry, &name, &value)) {
        name.clear();
        value = 0;
    }
    // Set before SetEditColor, whose preview update reads it as the original colour to compare
    // with.
    m_startColor = value;
    if (m_index->value() != entry) {
        const QSignalBlocker quiet(m_index);
        m_index->setValue(entry);
    }
    const QString shown = ToQt(name);
    if (m_name->text() != shown) m_name->setText(shown);
    SetEditColor(value & 0xFFFFFFu, static_cast<int>(value >> 24));
}

void CPaletteDialog::RefreshEntryViews(int entry, bool select)
{
    std::string name;
    std::uint32_t value = 0;
    // On a failed read the cell and row keep what they show.
    if (!ReadEntry(entry, &name, &value)) return;
    const bool selecting = m_selecting;
    m_selecting = true;
    {
        const QSignalBlocker quietGrid(m_grid);
        const QSignalBlocker quietList(m_list);
        std::vector<std::uint32_t> shown;
        m_grid->GetPaletteColors(&shown);
        const auto at = static_cast<std::size_t>(entry - 1);
        // The size check covers a grid that returns fewer colours than there are entries.
        if (at < shown.size() && shown[at] != value) m_grid->SetPaletteColor(entry - 1, value);
        m_list->UpdateRow(entry, value, name);
        if (select) m_list->SelectRow(entry, true);
    }
    m_selecting = selecting;
}

void CPaletteDialog::SetEditColor(std::uint32_t rgb, int alpha)
{
    // The flag makes OnFieldsChanged and OnHexEdited return at once if filling the fields calls
    // them. Otherwise they could read a mix of old and new components.
    m_updating = true;
    m_red = static_cast<int>((rgb >> 16) & 0xFF);
    m_green = static_cast<int>((rgb >> 8) & 0xFF);
    m_blue = static_cast<int>(rgb & 0xFF);
    m_opacity = std::clamp(alpha, 0, 255);
    ShowFields();
    m_updating = false;
}

std::uint32_t CPaletteDialog::EditedColor() const
{
    // Cast before shifting, since an opacity of 128 or more shifted by 24 does not fit a signed
    // int. Red 255, green 128, blue 0 and opacity 64 give 0x40FF8000.
    return static_cast<std::uint32_t>(m_opacity) << 24 | static_cast<std::uint32_t>(m_red) << 16
        | static_cast<std::uint32_t>(m_green) << 8 | static_cast<std::uint32_t>(m_blue);
}

void CPaletteDialog::ShowFields()
{
    // Callers set m_updating around this: the spin boxes are blocked here, but the hex field is
    // not.
    const int values[] = {m_red, m_green, m_blue, m_opacity};
    for (int i = 0; i < 4; ++i) {
        if (m_rgba[i]->value() == values[i]) continue;
        const QSignalBlocker quiet(m_rgba[i]);
        m_rgba[i]->setValue(values[i]);
    }
    // Eight digits and the terminator. The opacity comes last here, unlike in the ARGB value:
    // 0x40FF8000 is shown as FF800040.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", m_red, m_green, m_blue, m_opacity);
    const QString text = QString::fromLatin1(hex);
    if (m_hex->text() != text) m_hex->setText(text);
    UpdatePreview();
}

void CPaletteDialog::UpdatePreview()
{
    m_preview->SetRGB(EditedColor() & 0xFFFFFFu);
    m_preview->SetOpacity(m_opacity);
    m_preview->SetOriginalColor(m_startColor & 0xFFFFFFu);
    m_preview->SetOriginalOpacity(static_cast<int>(m_startColor >> 24));
}

void CPaletteDialog::OnFieldsChanged()
{
    // Set when the editor itself is filling the fields; only the designer's changes go on.
    if (m_updating) return;
    m_red = m_rgba[0]->value();
    m_green = m_rgba[1]->value();
    m_blue = m_rgba[2]->value();
    m_opacity = m_rgba[3]->value();
    m_updating = true;
    ShowFields();
    m_updating = false;
}

void CPaletteDialog::OnHexEdited()
{
    if (m_updating) return;
    // Up to eight digits, padded on the left: red, green, blue, opacity.
    QString text = m_hex->text();
    bool ok = !text.isEmpty();
    // "FF" becomes "000000FF", which is opaque black and not red. Text that is not hexadecimal, or
    // exceeds 32 bits, clears ok, and the field is then rewritten from the current colour.
    const std::uint32_t rgba = ok ? text.rightJustified(8, QLatin1Char('0')).toUInt(&ok, 16) : 0;
    if (ok)
        SetEditColor(rgba >> 8, static_cast<int>(rgba & 0xFF));
    else
        SetEditColor(EditedColor() & 0xFFFFFFu, m_opacity);
}

// Changes only the edited colour; the entry itself stays as it is until a commit.
void CPaletteDialog::OnGrabColor(std::uint32_t rgb) { SetEditColor(rgb & 0xFFFFFFu, 255); }
