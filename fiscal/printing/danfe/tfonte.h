#pragma once

namespace nvx::danfe {

// The typefaces a banded NF-e layout may print in.
enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// The font scheme of the banded NF-e layouts: the typeface of their texts,
// whether the data values print in bold, and the sizes (points) of the
// emitter's name, its address, the data values and the additional
// information. The banded DANFE owns one, named "Fonte".
struct TFonte {
    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;   // 0 or less: 7
    int TamanhoFonteDemaisCampos = 8;
    int TamanhoFonteInformacoesComplementares = 8;

    // The size the emitter's address prints in.
    int TamanhoEndereco() const { return TamanhoFonteEndereco > 0 ? TamanhoFonteEndereco : 7; }
};

} // namespace nvx::danfe
