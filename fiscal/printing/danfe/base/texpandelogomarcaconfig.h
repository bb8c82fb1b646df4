#pragma once

namespace nvx::danfe {

// The logo box of a layout when the logo may grow: with every measure 0 or
// less the layout keeps the box of its design, otherwise the box takes exactly
// these top, left, height and width.
class TExpandeLogoMarcaConfig {
public:
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false; // keep the proportions when scaling
    bool Esticar = true;      // stretch the picture to the box

    bool UsaCaixaDoLayout() const { return Altura <= 0 && Esquerda <= 0 && Topo <= 0 && Largura <= 0; }
};

} // namespace nvx::danfe
