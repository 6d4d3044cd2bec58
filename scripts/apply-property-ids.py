#!/usr/bin/env python3
"""Replaces local property-id constants with the names of the property list.

Property ids are named once, in model/core/PropertyIds.def (through
model/core/PropertyIds.h). Files written before that declared their own
constants ("constexpr std::int32_t kAppParamsItem = 0x226;"). Given files or
folders, this script
  - removes the definitions of the local names it knows (LOCAL_NAMES below,
    and the PanelTypeId namespace), after checking that each definition's
    value is the id of the name it becomes;
  - renames their uses (also Q8DataModel::, CQ7Image::, CQXFont::,
    CQ7Sound:: and PanelTypeId:: qualified ones; "using namespace
    PanelTypeId;" lines go);
  - includes "model/core/PropertyIds.h" where a file now uses a list name.

A name defined in a .cpp file is renamed only in the files that define it;
a name defined in a header is renamed wherever it is used.

Usage: apply-property-ids.py [--check] [PATH...]   (files or folders; .h/.cpp)
       Without paths it converts the files still waiting (PENDING below):
       the panel, the document manager, the command layer, their tests and
       the former names kept for them in three headers. After that run,
       model/resources/PanelTypePropertyIds.h is empty and can go, and so
       can this script.
       --check only lists what would change and exits 1 if anything would.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEF_FILE = os.path.join(ROOT, "model", "core", "PropertyIds.def")

# Old local name -> name in the property list.
LOCAL_NAMES = {
    "kActionItem": "kPropActionItem",
    "kActivePaletteId": "kPropPanelActivePalette",
    "kAddressId": "kPropPageAddressCode",
    "kAllowInputProperty": "kPropButtonInputFunctionality",
    "kAllowOutputProperty": "kPropButtonOutputFunctionality",
    "kAppParamItem": "kPropPageAppParameter",
    "kAppParamTypeItem": "kPropPageAppParameterType",
    "kAppParamValueItem": "kPropPageAppParameterValue",
    "kAppParameters": "kPropPageAppParameters",
    "kAppParametersId": "kPropPageAppParameters",
    "kAppParamsItem": "kPropPageAppParameters",
    "kAppWindowIdItem": "kPropPageAppWindowId",
    "kBitmapEntry": "kPropStateBitmaps",
    "kBitmapEntryIndex": "kPropStateBitmapEntryCount",
    "kBitmapFileNameProperty": "kPropBitmapBitmap",
    "kBitmapId": "kPropBitmapBitmap",
    "kBorder": "kPropBorderDefinition",
    "kBorderColorId": "kPropStateBorderColor",
    "kBorderData": "kPropBorderData",
    "kBorderFamily": "kPropBorderFamilyBorderFamily",
    "kBorderFamilyMember": "kPropBorderFamilyFamilyMember",
    "kBorderFamilyName": "kPropBorderFamilyFamilyName",
    "kBorderId": "kPropStateBorderName",
    "kBorderStyle": "kPropBorderStyleBorderStyle",
    "kBorderStyleName": "kPropBorderStyleStyleName",
    "kButtonHeightId": "kPropButtonHeight",
    "kButtonIdItem": "kPropButtonId",
    "kButtonItem": "kPropButtonButton",
    "kButtonTypeId": "kPropButtonType",
    "kButtonTypeItem": "kPropButtonType",
    "kButtonWidthId": "kPropButtonWidth",
    "kChannelCodeId": "kPropButtonChannelCode",
    "kChannelId": "kPropPageChannelCode",
    "kChannelPortId": "kPropButtonChannelPort",
    "kClipButtonItem": "kPropButtonButton",
    "kClipButtonTypeItem": "kPropButtonType",
    "kClipPageItem": "kPropPagePage",
    "kClipPageTypeItem": "kPropPageType",
    "kClipPanelItem": "kPropPanelPanel",
    "kClipStateItem": "kPropStateState",
    "kCollapseOffsetId": "kPropPageCollapseOffset",
    "kColorValueId": "kPropPaletteColorValue",
    "kCopyID": "kPropStateCopyId",
    "kCursor": "kPropCursorDefinition",
    "kCursorData": "kPropCursorData",
    "kCursorFamily": "kPropCursorFamilyCursorFamily",
    "kDataMappingList": "kPropDynamicDynDataMappingList",
    "kDataMappingName": "kPropDynamicDynDataMappingName",
    "kDropGroupItem": "kPropDropGroupItem",
    "kDropGroupItemButton": "kPropDropGroupItemButtonId",
    "kDropGroupItemList": "kPropDropGroupItemList",
    "kDropGroupItemPage": "kPropDropGroupItemPageId",
    "kDropGroupList": "kPropPanelDropGroupList",
    "kDropGroupName": "kPropDropGroupName",
    "kDynamicResource": "kPropDynamicResource",
    "kDynamicResourceList": "kPropDynamicResourceList",
    "kDynamicResourceType": "kPropDynamicType",
    "kEffect": "kPropEffectDefinition",
    "kEffectData": "kPropEffectData",
    "kEffectFamily": "kPropEffectFamilyEffectFamily",
    "kEffectNumber": "kPropEffectNumber",
    "kExternalButtonsItem": "kPropPanelExternalButtons",
    "kFileNameId": "kPropPanelFileName",
    "kFileProperty": "kPropFontFileName",
    "kFilenameLimitId": "kPropPanelTypeFilenameLimit",
    "kFillColorId": "kPropStateFillColor",
    "kFontListProperty": "kPropFontList",
    "kFontProperty": "kPropFontFont",
    "kFullNameProperty": "kPropFontFullName",
    "kGradientColor": "kPropStateGradientColor",
    "kGradientColors": "kPropStateFillGradientColors",
    "kHasDynamicSetupPages": "kPropPanelTypeHasDynamicSetupPages",
    "kHasDynamicSetupPagesId": "kPropPanelTypeHasDynamicSetupPages",
    "kHasFilenameLimitId": "kPropPanelTypeHasFilenameLimit",
    "kHasSubPageView": "kPropPanelTypeHasSubPageView",
    "kHasSubPageViewId": "kPropPanelTypeHasSubPageView",
    "kIdlePageId": "kPropPanelIdlePage",
    "kJobNameId": "kPropPanelJobName",
    "kLockEditsId": "kPropPanelLockEdits",
    "kMaskImageProperty": "kPropStateTintmaskImage",
    "kNameId": "kPropPageName",
    "kNameItem": "kPropPageName",
    "kNewPopupNameId": "kPropPagePopupName",
    "kNumberItem": "kPropStateNumber",
    "kOverrideGlobalSettings": "kPropButtonOverrideGlobalSettings",
    "kOverrideProperty": "kPropButtonOverrideGlobalSettings",
    "kPageHeightId": "kPropPageHeight",
    "kPageIdItem": "kPropPageId",
    "kPageItem": "kPropPagePage",
    "kPageLeftId": "kPropPageLeft",
    "kPageNameId": "kPropPageName",
    "kPageNameItem": "kPropPageName",
    "kPageTopId": "kPropPageTop",
    "kPageTypeItem": "kPropPageType",
    "kPageWidthId": "kPropPageWidth",
    "kPaletteName": "kPropPaletteListName",
    "kPanelItem": "kPropPanelPanel",
    "kPanelTypeItem": "kPropPanelPanelType",
    "kPopupEffect": "kPropPopupEffectDefinition",
    "kPopupEffectData": "kPropPopupEffectData",
    "kPopupEffectNumber": "kPropPopupEffectNumber",
    "kPopupGroupId": "kPropPageGroup",
    "kPopupNameId": "kPropPagePopupName",
    "kPopupNameItem": "kPropPagePopupName",
    "kPopupTypeId": "kPropPagePopupType",
    "kPopupTypeItem": "kPropPagePopupType",
    "kPowerUpPageId": "kPropPanelPowerUpPage",
    "kProjectDirectoryId": "kPropPanelProjectDirectory",
    "kPropActionCommand": "kPropActionCommand",
    "kPropActionCustom": "kPropActionCustom",
    "kPropActionItem": "kPropActionItem",
    "kPropActionLaunch": "kPropActionLaunch",
    "kPropActionPageFlip": "kPropActionPageFlip",
    "kPropActionPort": "kPropActionPort",
    "kPropActionString": "kPropActionString",
    "kPropActionType": "kPropActionType",
    "kPropButtonItem": "kPropButtonButton",
    "kPropButtonName": "kPropButtonName",
    "kPropButtonType": "kPropButtonType",
    "kPropCustomEncode": "kPropActionEncode",
    "kPropCustomFlag": "kPropActionCustomFlag",
    "kPropCustomId": "kPropActionCustomId",
    "kPropCustomKey": "kPropActionCustomKey",
    "kPropCustomName": "kPropActionCustomName",
    "kPropCustomText": "kPropActionText",
    "kPropCustomType": "kPropActionCustomType",
    "kPropCustomValue1": "kPropActionCustomValue1",
    "kPropCustomValue2": "kPropActionCustomValue2",
    "kPropCustomValue3": "kPropActionCustomValue3",
    "kPropDummyValue": "kPropActionDummyValue",
    "kPropLaunchAction": "kPropActionLaunchAction",
    "kPropLaunchAppWindowId": "kPropActionLaunchAppWindowId",
    "kPropPageItem": "kPropPagePage",
    "kPropPageName": "kPropPageName",
    "kPropPgFlipAction": "kPropActionAction",
    "kPropPgFlipAnimation": "kPropActionPgFlipAnimation",
    "kPropPgFlipDuration": "kPropActionPgFlipDuration",
    "kPropPgFlipOrigin": "kPropActionPgFlipOrigin",
    "kPropPgFlipPassword": "kPropActionPgFlipPassword",
    "kPropRootItem": "kPropPanelPanel",
    "kPropertyPanelType": "kPropPanelPanelType",
    "kPropertySubPageSetHeight": "kPropSubPageSetHeight",
    "kPropertySubPageSetWidth": "kPropSubPageSetWidth",
    "kPropertyTextRenderingType": "kPropPanelTypeTextRenderingType",
    "kRangeStateMaxId": "kPropButtonMaxActiveState",
    "kRootItem": "kPropPanelPanel",
    "kScreenHeightItem": "kPropPanelScreenHeight",
    "kScreenWidthItem": "kPropPanelScreenWidth",
    "kSlider": "kPropSliderDefinition",
    "kSliderData": "kPropSliderData",
    "kSliderFamily": "kPropSliderFamilySliderFamily",
    "kSoundProperty": "kPropStateSound",
    "kStateItem": "kPropStateState",
    "kStateNumber": "kPropStateNumber",
    "kStateNumberItem": "kPropStateNumber",
    "kStateSoundId": "kPropStateSound",
    "kSubPageSetHeight": "kPropSubPageSetHeight",
    "kSubPageSetItem": "kPropSubPageSetItem",
    "kSubPageSetItemList": "kPropSubPageSetItemList",
    "kSubPageSetItemPage": "kPropSubPageSetItemPageId",
    "kSubPageSetList": "kPropPanelSubPageSetList",
    "kSubPageSetName": "kPropSubPageSetName",
    "kSubPageSetWidth": "kPropSubPageSetWidth",
    "kTextId": "kPropStateText",
    "kTintmaskImageId": "kPropStateTintmaskImage",
    "kTouchMapId": "kPropButtonTouchMap",
    "kTouchMapProperty": "kPropButtonTouchMap",
    "kTypeItem": "kPropButtonType",
    "kTypeProperty": "kPropButtonType",
    "kUsageCountProperty": "kPropFontUsageCount",
    "kUserIrEntryNumberId": "kPropUserIrPortId",
    "kUserIrEntryPortId": "kPropUserIrPortValue",
    "kUserIrPort1Id": "kPropPanelUserIrEmitter1Port158",
    "kUserIrPort2Id": "kPropPanelUserIrEmitter1Port159",
    "kUserIrPortEntryId": "kPropUserIrPortEntry",
    "kUserIrPortEntryPortId": "kPropUserIrPortValue",
    "kXmlDynamicFlagId": "kPropDynamic",
    "kXmlEncryptedFlagId": "kPropEncrypted",
    "kXmlUnicodeFlagId": "kPropUnicode",
    "kZOrderId": "kPropButtonZOrder",
}

PANEL_TYPE_NAMES = {
    "PanelTypeId::kAdvanced": "kPropPanelTypeAdvanced",
    "PanelTypeId::kCode": "kPropPanelTypeCode",
    "PanelTypeId::kCodeEntry": "kPropPanelTypeCodeEntry",
    "PanelTypeId::kCodeText": "kPropPanelTypeCodeText",
    "PanelTypeId::kColorBezel": "kPropPanelTypeBezelImage",
    "PanelTypeId::kColorData": "kPropPanelTypeColorData",
    "PanelTypeId::kColorEntry": "kPropPanelTypeColorEntry",
    "PanelTypeId::kColorImage": "kPropPanelTypeDeviceImage",
    "PanelTypeId::kColorSelections": "kPropPanelTypeColorSelections",
    "PanelTypeId::kDescription": "kPropPanelTypeDescription160B",
    "PanelTypeId::kDeviceClass": "kPropPanelTypeDeviceClass",
    "PanelTypeId::kDeviceId": "kPropPanelTypeDeviceId",
    "PanelTypeId::kDeviceIdEntry": "kPropPanelTypeDeviceIdEntry",
    "PanelTypeId::kDeviceIds": "kPropPanelTypeDeviceIdList",
    "PanelTypeId::kDynSetupHeight": "kPropPanelTypeDynamicSetupPageHeight",
    "PanelTypeId::kDynSetupWidth": "kPropPanelTypeDynamicSetupPageWidth",
    "PanelTypeId::kExtButtonsDescription": "kPropPanelTypeDescription163E",
    "PanelTypeId::kExtButtonsEntry": "kPropPanelTypeExternalButtonsAlt",
    "PanelTypeId::kExtButtonsFile": "kPropPanelTypeFile",
    "PanelTypeId::kExtButtonsKey": "kPropPanelTypeKey",
    "PanelTypeId::kExtension": "kPropPanelTypeExtension",
    "PanelTypeId::kExternalButtons": "kPropPanelTypeExternalButtons",
    "PanelTypeId::kFdType": "kPropPanelTypeRIdaruzType",
    "PanelTypeId::kFilenameLimit": "kPropPanelTypeFilenameLimit",
    "PanelTypeId::kHeight": "kPropPanelTypeHeight",
    "PanelTypeId::kIncludeFile": "kPropPanelTypeSystemCodeGroupFile",
    "PanelTypeId::kIncludeName": "kPropPanelTypeSystemCodeGroupName",
    "PanelTypeId::kIncludes": "kPropPanelTypePpfIncludes",
    "PanelTypeId::kInput": "kPropPanelTypeVideoInput",
    "PanelTypeId::kNumWirelessVideo": "kPropPanelTypeWirelessVideoInputCount",
    "PanelTypeId::kPanelEntry": "kPropPanelTypePanelEntry",
    "PanelTypeId::kPanelImage": "kPropPanelTypePanelImageFile",
    "PanelTypeId::kProduct": "kPropPanelTypePanelProductName",
    "PanelTypeId::kRate": "kPropPanelTypeRefreshRate",
    "PanelTypeId::kRefreshRate": "kPropPanelTypeRefreshRates",
    "PanelTypeId::kReservedAddresses": "kPropPanelTypeReservedAddresses",
    "PanelTypeId::kReservedChannels": "kPropPanelTypeReservedChannels",
    "PanelTypeId::kReservedCodeGroup": "kPropPanelTypeReservedCodeGroup",
    "PanelTypeId::kReservedCodeGroupInclude": "kPropPanelTypeReservedCodeGroupInclude",
    "PanelTypeId::kReservedEntry": "kPropPanelTypeReservedCodeEntry",
    "PanelTypeId::kReservedId": "kPropPanelTypeReservedId",
    "PanelTypeId::kReservedLevels": "kPropPanelTypeReservedLevels",
    "PanelTypeId::kReservedPort": "kPropPanelTypeReservedPort",
    "PanelTypeId::kResolution": "kPropPanelTypeResolutions",
    "PanelTypeId::kResolutionEntry": "kPropPanelTypeResolution",
    "PanelTypeId::kRoot": "kPropPanelTypePpfDatabase",
    "PanelTypeId::kScreenSize": "kPropPanelTypeScreenSize",
    "PanelTypeId::kSeries": "kPropPanelTypePanelSeries",
    "PanelTypeId::kSetupPages": "kPropPanelTypeSetupPages",
    "PanelTypeId::kSystemAddresses": "kPropPanelTypeSystemAddresses",
    "PanelTypeId::kSystemChannels": "kPropPanelTypeSystemChannels",
    "PanelTypeId::kSystemCodeGroup": "kPropPanelTypeSystemCodeGroup",
    "PanelTypeId::kSystemCodeGroupExInclude": "kPropPanelTypeSystemCodeGroupEx",
    "PanelTypeId::kSystemCodeGroupInclude": "kPropPanelTypeSystemCodeGroupInclude",
    "PanelTypeId::kSystemLevels": "kPropPanelTypeSystemLevels",
    "PanelTypeId::kSystemOnly": "kPropPanelTypeSystemDesignerOnly",
    "PanelTypeId::kTextType": "kPropPanelTypeTextRenderingType",
    "PanelTypeId::kType": "kPropPanelTypePanelType",
    "PanelTypeId::kUsbType": "kPropPanelTypeUsbType",
    "PanelTypeId::kUserIRCount": "kPropPanelTypeUserIrCount",
    "PanelTypeId::kVideoInputs": "kPropPanelTypeVideoInputs",
    "PanelTypeId::kWidth": "kPropPanelTypeWidth",
}

# Names declared in shared headers: renamed in every file that uses them.
SHARED_NAMES = {
    "kPropActionType", "kPropActionString", "kPropActionCommand", "kPropActionPageFlip",
    "kPropActionCustom", "kPropActionLaunch", "kPropActionItem", "kPropActionPort",
    "kPropPgFlipAction", "kPropPgFlipAnimation", "kPropPgFlipOrigin", "kPropPgFlipDuration",
    "kPropPgFlipPassword", "kPropLaunchAction", "kPropLaunchAppWindowId", "kPropCustomKey",
    "kPropCustomName", "kPropCustomId", "kPropCustomType", "kPropCustomFlag", "kPropCustomValue1",
    "kPropCustomValue2", "kPropCustomValue3", "kPropCustomText", "kPropCustomEncode",
    "kPropDummyValue", "kPropRootItem", "kPropPageItem", "kPropButtonItem", "kPropPageName",
    "kPropButtonType", "kPropButtonName",
    "kButtonTypeItem", "kStateNumberItem",
    "kRootItem", "kPanelTypeItem", "kScreenWidthItem", "kScreenHeightItem", "kPageItem",
    "kPageTypeItem", "kButtonItem", "kStateItem",
    "kTouchMapProperty", "kBitmapFileNameProperty", "kMaskImageProperty",
    "kFontListProperty", "kFontProperty", "kFileProperty", "kFullNameProperty",
    "kUsageCountProperty", "kSoundProperty",
    "kXmlUnicodeFlagId", "kXmlEncryptedFlagId", "kXmlDynamicFlagId",
}

PENDING = (
    "model/panel", "model/docmanager", "model/command",
    "tests/model/panel", "tests/model/docmanager", "tests/model/command",
    "model/clipboard/ElementItems.h", "model/clipboard/ClipboardTrees.h",
    "model/resources/PanelTypePropertyIds.h",
)

QUALIFIERS = ("Q8DataModel", "CQ7Image", "CQXFont", "CQ7Sound", "ElementItems", "ClipboardTrees")
INCLUDE_LINE = '#include "model/core/PropertyIds.h"'


def read_list():
    ids = {}
    text = open(DEF_FILE, encoding="utf-8").read()
    for name, value in re.findall(r"^RVL_PROPERTY(?:_ID)?\((k\w+), (0x[0-9a-fA-F]+)", text, re.M):
        ids[name] = int(value, 16)
    return ids


def definition(name):
    # "constexpr std::int32_t kX = 0x226;" or "... = kPropY;" with an optional
    # static/inline and a trailing comment.
    return re.compile(r"^[ \t]*(?:static[ \t]+|inline[ \t]+)*constexpr[ \t]+[\w:]+[ \t]+" + name +
                      r"[ \t]*=[ \t]*(0x[0-9a-fA-F]+|k\w+);[^\n]*\n", re.M)


REMOVED = "\x00removed\x00"


def drop_orphaned_comments(text):
    """Drops the comment heading a run of removed definitions when the run was
    all its paragraph held, and the blank lines left behind."""
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        if lines[i] != REMOVED:
            out.append(lines[i])
            i += 1
            continue
        j = i
        while j < len(lines) and lines[j] == REMOVED:
            j += 1
        rest_blank = j >= len(lines) or not lines[j].strip() or lines[j].lstrip().startswith(("}", "//"))
        k = len(out)
        while k > 0 and out[k - 1].lstrip().startswith("//"):
            k -= 1
        if rest_blank and k < len(out) and (k == 0 or not out[k - 1].strip() or out[k - 1].rstrip().endswith("{")):
            del out[k:]
        i = j
    text = "\n".join(out)
    return re.sub(r"\n{3,}", "\n\n", text)


def add_include(text):
    if INCLUDE_LINE in text:
        return text
    lines = text.split("\n")
    last = None
    for i, line in enumerate(lines):
        if line.startswith('#include "'):
            last = i
        elif last is not None and line.strip() and not line.startswith("#include"):
            break
    if last is None:
        for i, line in enumerate(lines):
            if line.startswith("#pragma once"):
                lines[i + 1:i + 1] = ["", INCLUDE_LINE]
                return "\n".join(lines)
        lines[0:0] = [INCLUDE_LINE, ""]
        return "\n".join(lines)
    lines.insert(last + 1, INCLUDE_LINE)
    return "\n".join(lines)


def convert(path, text, ids):
    errors = []
    changed = False
    local = set()
    for old, new in LOCAL_NAMES.items():
        pattern = definition(old)
        for m in list(pattern.finditer(text)):
            value = m.group(1)
            if value.startswith("0x") and int(value, 16) != ids[new]:
                errors.append("%s: %s is %s, not %s (0x%x)" % (path, old, value, new, ids[new]))
                continue
            local.add(old)
        if old in local:
            text = pattern.sub(REMOVED + "\n", text)
    if os.path.basename(path) == "PanelTypePropertyIds.h":
        for qualified, new in PANEL_TYPE_NAMES.items():
            old = qualified.split("::")[1]
            m = definition(old).search(text)
            if m and m.group(1).startswith("0x") and int(m.group(1), 16) != ids[new]:
                errors.append("%s: %s is %s, not %s" % (path, qualified, m.group(1), new))
            text = definition(old).sub(REMOVED + "\n", text)
    uses_panel_type = re.search(r"^[ \t]*using namespace PanelTypeId;[ \t]*\n", text, re.M)
    # Inside the member functions of a class, the class's own constants of
    # the same name ("CQ7PPF::kReservedChannels") win over the namespace's.
    members = set()
    own_header = os.path.splitext(path)[0] + ".h"
    if uses_panel_type and path.endswith(".cpp") and os.path.exists(own_header):
        members = set(re.findall(r"static constexpr [\w:]+ (k\w+)", open(own_header, encoding="utf-8").read()))
    for qualified, new in PANEL_TYPE_NAMES.items():
        old = qualified.split("::")[1]
        text, n = re.subn(r"\bPanelTypeId::" + old + r"\b", new, text)
        changed |= n > 0
        if uses_panel_type and old not in members:
            text, n = re.subn(r"(?<![\w:])" + old + r"\b", new, text)
            changed |= n > 0
    if uses_panel_type:
        text = re.sub(r"^[ \t]*using namespace PanelTypeId;[ \t]*\n", "", text, flags=re.M)
    for old, new in LOCAL_NAMES.items():
        if old not in local and old not in SHARED_NAMES:
            continue
        # A name defined here loses any qualifier (a local "namespace Id"),
        # a shared one only the known ones.
        qualifier = r"\w+" if old in local else "|".join(QUALIFIERS)
        qualified = r"(?:\b(?:" + qualifier + r")::)?"
        # "using ElementItems::kRootItem;" has nothing left to bring in.
        text, n = re.subn(r"^[ \t]*using[ \t]+" + qualified + old + r";[^\n]*\n", "", text, flags=re.M)
        changed |= n > 0
        text, n = re.subn(r"(?<![\w:])" + qualified + old + r"\b", new, text)
        changed |= n > 0 or old in local
    if REMOVED in text:
        text = drop_orphaned_comments(text)
        # Namespaces left empty.
        text = re.sub(r"\nnamespace (\w+ )?\{\n\s*\}  // namespace[ \w]*\n", "\n", text)
        text = re.sub(r"\n{3,}", "\n\n", text)
    if changed and any(re.search(r"\b" + n + r"\b", text) for n in ids):
        if not path.endswith("PropertyIds.h"):
            text = add_include(text)
    return text, errors


def files_of(paths):
    for p in paths:
        if os.path.isdir(p):
            for base, _, names in sorted(os.walk(p)):
                for n in sorted(names):
                    if n.endswith((".h", ".cpp")):
                        yield os.path.join(base, n)
        else:
            yield p


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv[1:] if a != "--check"]
    if not paths:
        paths = [os.path.join(ROOT, p) for p in PENDING]
    ids = read_list()
    bad = [n for n in list(LOCAL_NAMES.values()) + list(PANEL_TYPE_NAMES.values()) if n not in ids]
    if bad:
        print("names missing from the property list: " + ", ".join(sorted(set(bad))))
        return 2
    touched = 0
    errors = []
    for path in files_of(paths):
        if os.path.basename(path) in ("PropertyIds.h",):
            continue
        old = open(path, encoding="utf-8").read()
        new, errs = convert(path, old, ids)
        errors += errs
        if new != old:
            touched += 1
            print(("would change " if check else "changed ") + path)
            if not check:
                open(path, "w", encoding="utf-8").write(new)
    for e in errors:
        print("error: " + e)
    if errors:
        return 2
    return 1 if check and touched else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
