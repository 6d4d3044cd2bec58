// The window frames and application icons the rendering engine draws an
// application window with, read from the process's application catalogue:
// each catalogue frame becomes the engine's frame of its window type (edge
// width from "edgeSize", free-edge width from "barSize", one decoration per
// button with its image, spacing, order and place), and an application's
// icon is its window image. The frames are taken once per loaded catalogue;
// after a reload the next question takes them again. Without a loaded
// catalogue there is no frame and no icon.
#pragma once

#include "support-libs/fggraphics/IFGAppCatalogue.h"

#include <cstdint>
#include <map>
#include <mutex>

class CAppMarketPlaceProvider;

class CFGModelAppCatalogue : public IFGAppCatalogue {
public:
    CFGModelAppCatalogue() = default;
    CFGModelAppCatalogue(const CFGModelAppCatalogue&) = delete;
    CFGModelAppCatalogue& operator=(const CFGModelAppCatalogue&) = delete;

    const FGAppWindowFrame* GetWindowFrame(std::int32_t windowType) const override;
    bool GetIconImage(const std::string& windowId, std::string* fileName) const override;

private:
    // The loaded provider with the frames taken from it; null when none.
    const CAppMarketPlaceProvider* Current() const;

    mutable std::mutex m_lock;
    mutable std::uint64_t m_generation = 0;
    mutable std::map<std::int32_t, FGAppWindowFrame> m_frames;
};
