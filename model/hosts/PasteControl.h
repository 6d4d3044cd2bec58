// The ten paste controls of the Paste Controls dialog: what a paste keeps of
// the copied objects' references and what it overwrites. Their bits in the
// stored mask follow this order; the document manager holds the values, the
// layers beneath it ask for them through their hosts.
#pragma once

enum PasteControl : int {
    RetainAddressCodes,
    RetainChannelCodes,
    RetainLevelCodes,
    RetainPageFlipReferences,
    RetainImageReferences,
    OverwriteImageNames,
    RetainSoundReferences,
    OverwriteSounds,
    RetainDynamicDataReferences,
    OverwriteDynamicData,
    PasteControlCount
};
