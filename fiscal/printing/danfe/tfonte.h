#pragma once

namespace nvx::danfe {

// The typefaces a banded NF-e layout may print in.
enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// The font choice of the banded NF-e layouts: the typeface of their texts and
// whether the data values print in bold.
struct TFonte {
    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
};

} // namespace nvx::danfe
