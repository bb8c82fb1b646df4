// The item detail texts of the NF-e DANFE: vehicle, medicines, weapons, fuel
// and tracking, each member of its option set in the order of the layout.
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/base/formatomascara.h"

namespace nvx::danfe {

namespace {

using namespace nfe;

// The detail text being built: the separator first, then label + value + separator.
class Detalhe {
public:
    // The text opens with the separator, so after separator ";" a single Linha("CHASSI: ", "9B")
    // gives ";CHASSI: 9B;". With no Linha call at all, Texto() returns the bare separator, not an
    // empty string.
    explicit Detalhe(QString separador) : separador_(std::move(separador)), texto_(separador_) {}
    void Linha(const QString& rotulo, const QString& valor) { texto_ += rotulo + valor + separador_; }
    // The labels are literals with accented letters, so they are decoded as UTF-8 before the other
    // overload appends them.
    void Linha(const char* rotulo, const QString& valor) { Linha(QString::fromUtf8(rotulo), valor); }
    QString Texto() const { return texto_; }

private:
    // Must stay declared before texto_: members are initialised in declaration order, and texto_
    // is copied from this one after the parameter has been moved from.
    QString separador_;
    QString texto_;
};

// A zero date gives an empty string, so a chosen date line still appears with its label and no
// value.
QString Data(const TDateTime& data)
{
    return data.isZero() ? QString() : data.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString Decimais(double valor, int casas)
{
    return FormatarComMascara(valor, MascaraDecimais(casas));
}

// Finds the product of a zero-based item, or nullptr when the index is negative or past the end.
// The pointer leads into NFe.Det itself, so it holds only while the document lives and its item
// list is unchanged.
const TProd* Produto(const TNFe& NFe, int item)
{
    return item >= 0 && item < NFe.Det.Count() ? &NFe.Det[item].Prod : nullptr;
}

} // namespace

// Builds a table of every vehicle field, then lets DetVeiculos pick the rows to print. An item out
// of range, or one with a blank chassis, counts as having no vehicle and gives an empty string,
// without even a separator.
QString TNvNFeDANFEClass::ManterVeiculos(const TNFe& NFe, int item) const
{
    const TProd* prod = Produto(NFe, item);
    if (!prod || prod->veicProd.chassi.trimmed().isEmpty())
        return QString();
    const TveicProd& v = prod->veicProd;
    // The row order is the print order. All values are worked out here, chosen or not, so a new
    // row needs a value that can be computed for any vehicle. Numbers print as they are: a year of
    // 0 reads "0".
    const std::pair<TDetVeiculo, std::pair<const char*, QString>> linhas[] = {
        {dv_tpOp, {"TIPO DA OPERAÇÃO: ", TipoOperacaoParaDescricao(v.tpOP)}},
        {dv_chassi, {"CHASSI: ", v.chassi}},
        {dv_cCor, {"CÓDIGO DA COR: ", v.cCor}},
        {dv_xCor, {"NOME DA COR: ", v.xCor}},
        {dv_pot, {"POTÊNCIA DO MOTOR: ", v.pot}},
        {dv_cilin, {"CILINDRADAS: ", v.Cilin}},
        {dv_pesoL, {"PESO LÍQUIDO: ", v.pesoL}},
        {dv_pesoB, {"PESO BRUTO: ", v.pesoB}},
        {dv_nSerie, {"NÚMERO DE SÉRIE: ", v.nSerie}},
        {dv_tpComb, {"COMBUSTÍVEL: ", TipoCombustivelParaDescricao(v.tpComb)}},
        {dv_nMotor, {"NÚMERO DO MOTOR: ", v.nMotor}},
        {dv_CMT, {"CAP. MÁX. TRAÇÃO: ", v.CMT}},
        {dv_dist, {"DISTÂNCIA ENTRE EIXOS: ", v.dist}},
        {dv_anoMod, {"ANO DO MODELO: ", QString::number(v.anoMod)}},
        {dv_anoFab, {"ANO DE FABRICAÇÃO: ", QString::number(v.anoFab)}},
        {dv_tpPint, {"TIPO DE PINTURA: ", v.tpPint}},
        {dv_tpVeic, {"TIPO DE VEÍCULO: ", TipoVeiculoParaDescricao(v.tpVeic)}},
        {dv_espVeic, {"ESPÉCIE DO VEÍCULO: ", EspecieVeiculoParaDescricao(v.espVeic)}},
        {dv_VIN, {"VIN (CHASSI): ", VINParaDescricao(v.VIN)}},
        {dv_condVeic, {"CONDIÇÃO DO VEÍCULO: ", CondicaoVeiculoParaDescricao(v.condVeic)}},
        {dv_cMod, {"CÓDIGO MARCA MODELO: ", v.cMod}},
        {dv_cCorDENATRAN, {"CÓDIGO COR DENATRAN: ", CorDENATRANParaDescricao(v.cCorDENATRAN)}},
        {dv_lota, {"CAPACIDADE MÁXIMA DE LOTAÇÃO: ", QString::number(v.lota)}},
        {dv_tpRest, {"RESTRIÇÃO: ", TipoRestricaoParaDescricao(v.tpRest)}},
    };
    Detalhe d(SeparadorDetalhamentos());
    // The option is the sole filter: a chosen field with an empty value still prints its label.
    for (const auto& [membro, linha] : linhas)
        if (DetVeiculos.Contem(membro))
            d.Linha(linha.first, linha.second);
    return d.Texto();
}

// Joins the lines of all the medicines of the item into one text. The layout version of the
// document decides which fields are printed.
QString TNvNFeDANFEClass::ManterMedicamentos(const TNFe& NFe, int item) const
{
    const TProd* prod = Produto(NFe, item);
    if (!prod || prod->med.Count() == 0)
        return QString();
    // From 4.0 on, each medicine shows its ANVISA code, whatever DetMedicamentos holds, and none
    // of the lot, quantity and date lines. Earlier layouts show those four by option.
    const bool layout400 = NFe.infNFe.Versao() >= 4.0;
    Detalhe d(SeparadorDetalhamentos());
    for (int i = 0; i < prod->med.Count(); ++i) {
        const TmedCollectionItem& m = prod->med[i];
        if (layout400) {
            d.Linha("C.P. ANVISA ", m.cProdANVISA);
        } else {
            if (DetMedicamentos.Contem(dm_nLote))
                d.Linha("LOTE: ", m.nLote);
            if (DetMedicamentos.Contem(dm_qLote))
                d.Linha("QTD: ", Decimais(m.qLote.toDouble(), 3));
            if (DetMedicamentos.Contem(dm_dFab))
                d.Linha("FAB: ", Data(m.dFab));
            if (DetMedicamentos.Contem(dm_dVal))
                d.Linha("VAL: ", Data(m.dVal));
        }
        // Common to both layouts: the price needs its option and a value above zero, so an
        // unfilled price does not print as zero.
        if (DetMedicamentos.Contem(dm_vPMC) && m.vPMC > Currency())
            d.Linha("PMC: R$", Decimais(m.vPMC.toDouble(), 2));
    }
    return d.Texto();
}

// Appends up to four lines for each weapon. Nothing but the usual separator stands between one
// weapon and the next, so the first chosen field is what shows where a new one starts.
QString TNvNFeDANFEClass::ManterArma(const TNFe& NFe, int item) const
{
    const TProd* prod = Produto(NFe, item);
    if (!prod || prod->arma.Count() == 0)
        return QString();
    Detalhe d(SeparadorDetalhamentos());
    for (int i = 0; i < prod->arma.Count(); ++i) {
        const TarmaCollectionItem& a = prod->arma[i];
        if (DetArmamentos.Contem(da_tpArma))
            d.Linha("TIPO DE ARMA: ", TipoArmaParaDescricao(a.tpArma));
        if (DetArmamentos.Contem(da_nSerie))
            d.Linha("No. SÉRIE ARMA: ", a.nSerie);
        if (DetArmamentos.Contem(da_nCano))
            d.Linha("No. SÉRIE CANO: ", a.nCano);
        if (DetArmamentos.Contem(da_descr))
            d.Linha("DESCRIÇÃO ARMA: ", a.descr);
    }
    return d.Texto();
}

// An ANP product code of zero or less means the item is not fuel, and the result is empty.
// Otherwise three groups follow: the fuel data by option, the CIDE lines, and the pump meter
// readings.
QString TNvNFeDANFEClass::ManterCombustivel(const TNFe& NFe, int item) const
{
    const TProd* prod = Produto(NFe, item);
    if (!prod || prod->comb.cProdANP <= 0)
        return QString();
    const TComb& c = prod->comb;
    Detalhe d(SeparadorDetalhamentos());
    if (DetCombustiveis.Contem(dc_cProdANP))
        d.Linha("CÓD. PRODUTO ANP: ", QString::number(c.cProdANP));
    // The CODIF and the ambient temperature quantity need content besides their option; the
    // product code and the state need the option alone.
    if (DetCombustiveis.Contem(dc_CODIF) && !c.CODIF.trimmed().isEmpty())
        d.Linha("AUTORIZAÇÃO/CODIF: ", c.CODIF);
    if (DetCombustiveis.Contem(dc_qTemp) && c.qTemp > Currency())
        d.Linha("QTD. FATURADA TEMP. AMBIENTE: ", Decimais(c.qTemp.toDouble(), 4));
    if (DetCombustiveis.Contem(dc_UFCons))
        d.Linha("UF DE CONSUMO: ", c.UFcons);
    // The CIDE base governs all three lines: when it is zero, neither the rate nor the value is
    // printed, even if filled.
    if (c.CIDE.qBCProd > Currency()) {
        if (DetCombustiveis.Contem(dc_qBCProd))
            d.Linha("BASE DE CÁLCULO CIDE: ", Decimais(c.CIDE.qBCProd.toDouble(), 4));
        if (DetCombustiveis.Contem(dc_vAliqProd))
            d.Linha("ALÍQUOTA CIDE: ", Decimais(c.CIDE.vAliqProd.toDouble(), 4));
        if (DetCombustiveis.Contem(dc_vCIDE))
            d.Linha("VALOR CIDE: ", Decimais(c.CIDE.vCIDE.toDouble(), 2));
    }
    const Tencerrante& e = c.encerrante;
    // The meter block depends on the nozzle number and on no option of DetCombustiveis. The empty
    // value makes its first line a plain heading. The pump number is left out when zero, while the
    // tank is printed in any case.
    if (e.nBico > 0) {
        d.Linha("ENCERRANTE", QString());
        d.Linha("BICO: ", QString::number(e.nBico));
        if (e.nBomba > 0)
            d.Linha("BOMBA: ", QString::number(e.nBomba));
        d.Linha("TANQUE: ", QString::number(e.nTanque));
        d.Linha("NO INÍCIO: ", Decimais(e.vEncIni.toDouble(), 3));
        d.Linha("NO FINAL: ", Decimais(e.vEncFin.toDouble(), 3));
    }
    return d.Texto();
}

// Writes the tracked lots one after the other, in the document's order. Only the aggregation code
// is dropped when blank; the other chosen fields keep their label even without a value.
QString TNvNFeDANFEClass::ManterRastro(const TNFe& NFe, int item) const
{
    const TProd* prod = Produto(NFe, item);
    if (!prod || prod->rastro.Count() == 0)
        return QString();
    Detalhe d(SeparadorDetalhamentos());
    for (int i = 0; i < prod->rastro.Count(); ++i) {
        const TRastroCollectionItem& r = prod->rastro[i];
        if (DetRastros.Contem(dr_nLote))
            d.Linha("LOTE: ", r.nLote);
        if (DetRastros.Contem(dr_qLote))
            d.Linha("QTD: ", Decimais(r.qLote.toDouble(), 2));
        if (DetRastros.Contem(dr_dFab))
            d.Linha("FAB: ", Data(r.dFab));
        if (DetRastros.Contem(dr_dVal))
            d.Linha("VAL: ", Data(r.dVal));
        if (DetRastros.Contem(dr_cAgreg) && !r.cAgreg.trimmed().isEmpty())
            d.Linha("C.AGREGAÇÃO: ", r.cAgreg);
    }
    return d.Texto();
}

} // namespace nvx::danfe
