// The 16 by 16 grid of a palette's 256 entries, each cell filled with its
// colour over a light background; one cell is the current one. It tells
// its owner when the designer picks another cell (mouse or keys).
#pragma once

#include <QTableWidget>

#include <cstdint>
#include <vector>

class CPaletteEntryGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 16;

    explicit CPaletteEntryGrid(QWidget* parent = nullptr);

    // The entries' ARGB values, in entry order (at most 256).
    void SetColors(const std::vector<std::uint32_t>& colors);
    void SetPaletteColor(int index, std::uint32_t argb);
    std::uint32_t GetPaletteColor(int index) const;
    // The current cell's index (0..255); selecting tells nobody.
    int GetSelectedIndex() const;
    void SelectIndex(int index);

signals:
    void IndexPicked(int index);

private:
    std::vector<std::uint32_t> m_colors;
};
