#pragma once
#include "fiscal/printing/danfe/tfonte.h"
#include "fiscal/printing/danfe/tfrldanferlretrato.h"
#include "platform/report/reportband.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>

namespace nvx::nfe {
class TNFe;
class TDateTime;
}
namespace nvx {
class Currency;
}

// The measures and fonts of the portrait DANFE's form, shared by its units.
namespace nvx::danfe::retrato {

using report::BandKind;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

constexpr qreal LarguraUtil = 742;       // the printable width of the form
constexpr qreal AlturaTitulo = 12;       // a block title above its box
constexpr qreal AlturaInformacoes = 120; // the additional-information boxes
constexpr qreal LarguraInformacoes = 458;
constexpr qreal LarguraContinuacao = 673;
constexpr qreal AlturaMarcaDagua = 234;
constexpr qreal LarguraMarcaDagua = 327;
constexpr qreal TopoMarcaDaguaContinuacao = 300;
constexpr qreal AlturaLinhaLista = 13;   // a line of instalments or payments
constexpr qreal AlturaVolume = 12;       // a further volume of the transport box
constexpr int FonteMinimaChave = 5;
const QColor CinzaTitulos(0xDD, 0xDD, 0xDD);

// The font a text of the class has in the form.
QFont FonteDaClasse(TfrlDANFeRLRetrato::Classe classe);
// The Liberation family standing for the typeface of the scheme.
QString FamiliaDaFonte(TNomeFonte nome);
// An item row is EspacoEntreProdutos high, never under 12.
inline qreal AlturaLinhaItem(int espaco)
{
    return espaco < 13 ? 12 : espaco;
}
// The 44 digits of the document's key (fewer when the identifier is short).
QString ChaveDigitos(const nfe::TNFe& NFe);

// Amounts as 1.234,56; dates as dd/MM/yyyy, nothing when never given.
QString DinheiroRetrato(double valor);
QString DinheiroRetrato(const Currency& valor);
QString DataRetrato(const nfe::TDateTime& data);
// Field `campo` (0 quantity, 1 kind, 2 brand, 3 numbering, 4 gross and 5 net
// weight) of volume `volume` of the note: a quantity of 0 and weights of 0
// blank, weights with three decimals.
QString TextoVolume(const nfe::TNFe& NFe, int volume, int campo);

// The item columns: code, description, NCM, tax situation, CFOP, unit,
// quantity, unit value, total, discount, ICMS base, ICMS, IPI and the two
// rates; the discount column has no width when it is left out.
struct ColunaItem {
    qreal esquerda = 0, largura = 0;
};
constexpr int ColunasDeItens = 15;
std::array<ColunaItem, ColunasDeItens> ColunasItens(int larguraCodigo, bool comDesconto);

// The text in lines as a box of `largura` in `fonte` breaks it: at blanks, and
// inside a word longer than the box.
QStringList LinhasDoTexto(const QString& texto, const QFont& fonte, qreal largura);
qreal AlturaDaLinha(const QFont& fonte);
// The height a box needs to show `linhas` lines of the font whole, with the
// room the boxes keep.
qreal AlturaDasLinhas(qsizetype linhas, const QFont& fonte);

// The texts and frames of the form that pre-printed paper already carries.
const QStringList& ElementosDoFormulario();

} // namespace nvx::danfe::retrato
