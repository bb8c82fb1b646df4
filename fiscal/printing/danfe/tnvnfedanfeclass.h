#pragma once
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/printing/danfe/conjunto.h"

namespace nvx::danfe {

// Which unit, quantity and unit price an item shows.
enum TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };
// When the item discount column shows.
enum TImprimirDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };
enum TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout { prlPadrao, prlBarra };
// The base of the approximate-tax percentage.
enum TpcnPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };

enum TDetVeiculo {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
    dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
    dv_cCorDENATRAN, dv_lota, dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };

using TDetVeiculos = TConjunto<TDetVeiculo>;
using TDetMedicamentos = TConjunto<TDetMedicamento>;
using TDetArmamentos = TConjunto<TDetArmamento>;
using TDetCombustiveis = TConjunto<TDetCombustivel>;
using TDetRastros = TConjunto<TDetRastro>;

// The options and text operations every NF-e DANFE shares.
class TNvNFeDANFEClass : public nfe::TNvDFeDANFeReport {
public:
    // The vehicle details printed unless chosen otherwise (bits 26378).
    static constexpr TDetVeiculos VeiculosPadrao{dv_chassi, dv_xCor,   dv_nSerie, dv_tpComb,
                                                 dv_nMotor, dv_anoMod, dv_anoFab};

    TImprimirUnidQtdeValor ImprimeValor = iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    TImprimirDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
    TPosRecibo PosCanhoto = prCabecalho;
    TPosReciboLayout PosCanhotoLayout = prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    TDetVeiculos DetVeiculos = VeiculosPadrao;
    TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
    TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF,     dc_qTemp, dc_UFCons,
                                     dc_CIDE,     dc_qBCProd,   dc_vAliqProd, dc_vCIDE};
    TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
    bool ExpandirDadosAdicionaisAuto = false;
    nfe::TdfInformacoesDePagamento ExibeCampoDePagamento = nfe::eipNunca;

    TpcnPercentualTributos TributosPercentual() const { return tributosPercentual_; }
    // Choosing a base other than ptPersonalizado resets the personal percentage to 0.
    void SetTributosPercentual(TpcnPercentualTributos valor);
    double TributosPercentualPersonalizado() const { return tributosPercentualPersonalizado_; }
    void SetTributosPercentualPersonalizado(double valor) { tributosPercentualPersonalizado_ = valor; }

    // The item's detail texts, each beginning with the separator; empty when
    // the item has none of them.
    virtual QString ManterVeiculos(const nfe::TNFe& NFe, int item) const;
    virtual QString ManterMedicamentos(const nfe::TNFe& NFe, int item) const;
    virtual QString ManterArma(const nfe::TNFe& NFe, int item) const;
    virtual QString ManterCombustivel(const nfe::TNFe& NFe, int item) const;
    virtual QString ManterRastro(const nfe::TNFe& NFe, int item) const;
    // The discount, or with ImprimeDescPorPercentual its percentage of
    // price × quantity (0 when any of the three is not above 0).
    double ManterVDesc(double qCom, double vUnCom, double vDesc) const override;
    // The referenced documents, labelled, with ExibeDadosDocReferenciados.
    virtual QString ManterDocreferenciados(const nfe::TNFe& NFe) const;
    // The contingency texts of the document's emission type.
    virtual QString ManterContingencia(const nfe::TNFe& NFe) const;
    // The document's approximate-tax percentage by TributosPercentual; 0 when
    // the divisor is not above 0.
    virtual double ManterVTribPerc(const nfe::TNFe& NFe) const;
    // " Val Aprox Tributos: ..." of an item with ExibeTotalTributosItem; the
    // percentage is left out when its divisor is zero.
    virtual QString ManterValAprox(const nfe::TNFe& NFe, int item) const;
    // The base text, the approximate taxes and, with
    // ImprimeDetalhamentoEspecifico, the detail texts.
    QString ManterinfAdProd(const nfe::TNFe& NFe, int item) const override;

    bool ManterColunaDesconto(double valor) const;
    QString ManterProtocolo(const nfe::TNFe& NFe) const;
    QString ManterSuframa(const nfe::TNFe& NFe) const;
    QString ManterPagamentos(const nfe::TNFe& NFe) const;
    // Every additional text in its order, each ";" turned into CR LF.
    QString ManterInformacoesDadosAdicionais(const nfe::TNFe& NFe) const;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFEClass"); }

private:
    TpcnPercentualTributos tributosPercentual_ = ptValorProdutos;
    double tributosPercentualPersonalizado_ = 0;
};

} // namespace nvx::danfe
