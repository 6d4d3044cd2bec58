// The renderer's compositing rules written out plainly, for expected values.
#pragma once

namespace CompositingRules {

struct Blended {
    int channel[3];
    int alpha;
};

// A source pixel with alpha Sa over a destination pixel with alpha Da.
inline Blended Blend(const int S[3], int Sa, const int D[3], int Da)
{
    Blended r{};
    if (Sa == 0) {
        for (int c = 0; c < 3; ++c)
            r.channel[c] = D[c];
        r.alpha = Da;
        return r;
    }
    if (Sa == 255) {
        for (int c = 0; c < 3; ++c)
            r.channel[c] = S[c];
        r.alpha = 255;
        return r;
    }
    if (Da == 255) {
        for (int c = 0; c < 3; ++c)
            r.channel[c] = static_cast<unsigned char>(D[c] + (((S[c] - D[c]) * Sa) >> 8));
        r.alpha = 255;
    } else {
        r.alpha = Da + (((256 - Da) * Sa) >> 8);
        const int d = r.alpha - Sa;
        for (int c = 0; c < 3; ++c)
            r.channel[c] = (S[c] * Sa + D[c] * d) / r.alpha;
    }
    if (r.channel[0] == 0 && r.channel[1] == 0 && r.channel[2] == 0)
        r.channel[0] = r.channel[1] = r.channel[2] = 1;
    if (r.channel[0] == 255 && r.channel[1] == 255 && r.channel[2] == 255)
        r.channel[0] = r.channel[1] = r.channel[2] = 254;
    return r;
}

// A picture pixel put on a surface through its alpha, rounded to the nearest.
inline int Put(int S, int D, int a)
{
    return (S * a + D * (255 - a) + 127) / 255;
}

}  // namespace CompositingRules
