/*
 * Holds the vocabulary and settings of the receipt printer: models, code pages, font attributes,
 * alignment, cut and direction, plus plain records for barcode, QR code, logo, drawer and page
 * mode. The font set packs its attributes into one integer, and the QR code settings clamp
 * whatever they are given. The other records are open fields with defaults and check nothing
 * themselves.
 */
#pragma once
// The enumerations and small configuration objects of the receipt printer.
#include <QtGlobal>

namespace nvx::posprinter {

enum TNvPosPrinterModelo {
    ppTexto, ppEscPosEpson, ppEscBematech, ppEscDaruma, ppEscVox, ppEscDiebold, ppEscEpsonP2,
    ppCustomPos, ppEscPosStar, ppEscZJiang, ppEscGPrinter, ppEscDatecs, ppExterno
};

enum TNvPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };

enum TNvPosTipoFonte {
    ftNormal, ftCondensado, ftExpandido, ftNegrito, ftSublinhado, ftInvertido, ftItalico, ftFonteB, ftAlturaDupla
};

enum TNvPosTipoAlinhamento { alEsquerda, alCentro, alDireita };
enum TNvPosTipoCorte { ctTotal, ctParcial };
enum TNvPosDirecao { dirEsquerdaParaDireita, dirTopoParaBaixo, dirDireitaParaEsquerda, dirBaixoParaTopo };

// The set of font attributes switched on.
class TNvPosFonte {
public:
    TNvPosFonte() = default;
    // Each listed type sets the bit of its enum position: {ftNegrito, ftItalico} gives 8 + 64 =
    // 72. ftNormal is an ordinary bit 0, so including it does not clear the others.
    TNvPosFonte(std::initializer_list<TNvPosTipoFonte> tipos)
    {
        for (auto t : tipos)
            inclui(t);
    }
    bool contem(TNvPosTipoFonte t) const { return bits_ & (1u << t); }
    void inclui(TNvPosTipoFonte t) { bits_ |= quint16(1u << t); }
    void exclui(TNvPosTipoFonte t) { bits_ &= quint16(~(1u << t)); }
    void define(TNvPosTipoFonte t, bool ligado) { ligado ? inclui(t) : exclui(t); }
    bool operator==(const TNvPosFonte&) const = default;

private:
    // Nine attributes use bits 0 to 8, one more than a byte holds.
    quint16 bits_ = 0;
};

struct TNvECFConfigBarras {
    bool MostrarCodigo = false;
    int LarguraLinha = 0;
    int Altura = 0;
    int Margem = 0;
};

class TNvConfigQRCode {
public:
    int Tipo() const { return tipo_; }
    int LarguraModulo() const { return largura_; }
    int ErrorLevel() const { return erro_; }
    // Out-of-range values are pulled in rather than refused: type 0 becomes 1 and 7 becomes 2,
    // width 20 becomes 16, error level -1 becomes 0.
    void setTipo(int v) { tipo_ = v > 1 ? 2 : 1; }
    void setLarguraModulo(int v) { largura_ = qBound(1, v, 16); }
    void setErrorLevel(int v) { erro_ = qBound(0, v, 3); }

private:
    int tipo_ = 2;
    int largura_ = 4;
    int erro_ = 0;
};

struct TNvConfigLogo {
    bool IgnorarLogo = false;
    quint8 KeyCode1 = 32;
    quint8 KeyCode2 = 32;
    quint8 FatorX = 1;
    quint8 FatorY = 1;
};

struct TNvConfigGaveta {
    bool SinalInvertido = false;
    quint8 TempoON = 50;
    quint8 TempoOFF = 200;
};

struct TNvConfigModoPagina {
    int Largura = 0;
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    TNvPosDirecao Direcao = dirEsquerdaParaDireita;
    quint8 EspacoEntreLinhas = 0;
};

} // namespace nvx::posprinter
