/*
 * Turns an NF-e document into the derived texts and percentages that a DANFE prints.
 * ManterInformacoesDadosAdicionais joins the document-level texts into the additional data block,
 * and ManterinfAdProd does the same for one item. The methods they call return an empty string
 * when their option is off or the document has nothing to show, so the callers concatenate without
 * testing. The texts use ";" as a line-end mark, which becomes a real line break only in the final
 * joining step. Apart from SetTributosPercentual, the methods here are const and read the option
 * fields at each call, so options must be set before the texts are requested.
 */
#include "fiscal/printing/danfe/tnvnfedanfeclass.h"

#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_model/ufs.h"
#include "fiscal/printing/danfe/base/formatomascara.h"

#include <cmath>

namespace nvx::danfe {

using namespace nfe;

namespace {

// Shared by money amounts and by the percentage in ManterValAprox, so a change here alters both.
const QString Dinheiro = QStringLiteral(",0.00");

QString DataHora(const TDateTime& dataHora)
{
    // Case matters in this Qt pattern: "MM" is the month and "mm" the minutes, while "hh" without
    // an AM/PM mark counts 0 to 23.
    return dataHora.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The referenced documents as the additional data lists them: a label once,
// then each value in parentheses, the values apart by ", ".
class Referencias {
public:
    void Incluir(const QString& rotulo, const QString& valor)
    {
        if (!texto_.isEmpty())
            texto_ += QStringLiteral(", ");
        // The label is looked up in the whole text so far, so two NF-e keys A and B give "NFe
        // Ref.:(A), (B)".
        if (!texto_.contains(rotulo))
            texto_ += rotulo;
        texto_ += QLatin1Char('(') + valor + QLatin1Char(')');
    }
    QString Texto() const { return texto_; }

private:
    QString texto_;
};

QString RotuloChave(const QString& chave)
{
    // In the 44-digit access key the model follows the state (2), year and month (4) and CNPJ
    // (14), hence offset 20. A key too short to hold it falls through to the NF-e label.
    const QString modelo = chave.mid(20, 2);
    if (modelo == QStringLiteral("59"))
        return QStringLiteral("CFe-SAT Ref.:");
    if (modelo == QStringLiteral("65"))
        return QStringLiteral("NFCe Ref.:");
    return QStringLiteral("NFe Ref.:");
}

} // namespace

void TNvNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos valor)
{
    tributosPercentual_ = valor;
    // Setting a personal percentage does not select ptPersonalizado, so both setters are needed.
    // Passing through another base in between loses the value.
    if (valor != ptPersonalizado)
        tributosPercentualPersonalizado_ = 0;
}

double TNvNFeDANFEClass::ManterVDesc(double qCom, double vUnCom, double vDesc) const
{
    if (!ImprimeDescPorPercentual)
        return vDesc;
    // Keeps the division below away from a zero divisor; a negative discount also gives 0 here,
    // though it is returned unchanged when percentages are off.
    if (qCom <= 0 || vUnCom <= 0 || vDesc <= 0)
        return 0;
    // For example, 2 units at 50.00 with a discount of 5.00 give 5 * 100 / 100 = 5 percent.
    return vDesc * 100 / (vUnCom * qCom);
}

QString TNvNFeDANFEClass::ManterDocreferenciados(const TNFe& NFe) const
{
    if (!ExibeDadosDocReferenciados)
        return QString();
    Referencias refs;
    for (int i = 0; i < NFe.Ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem& r = NFe.Ide.NFref[i];
        // The tests are independent rather than an else chain, so one entry that fills several
        // reference kinds lists each of them.
        if (!r.refNFe.trimmed().isEmpty())
            refs.Incluir(RotuloChave(r.refNFe.trimmed()), FormatarChaveAcesso(r.refNFe.trimmed()));
        if (!r.refCTe.trimmed().isEmpty())
            refs.Incluir(QStringLiteral("CTe Ref.:"), FormatarChaveAcesso(r.refCTe.trimmed()));
        if (r.RefECF.modelo != ECFModRefVazio || !r.RefECF.nCOO.isEmpty())
            refs.Incluir(QStringLiteral("ECF Ref.:"), QStringLiteral("modelo: ") + ModeloECFParaTexto(r.RefECF.modelo) +
                                                          QStringLiteral(" ECF: ") + r.RefECF.nECF +
                                                          QStringLiteral(" COO: ") + r.RefECF.nCOO);
        if (r.RefNF.nNF > 0)
            refs.Incluir(QStringLiteral("NF Ref.:"),
                         QString::fromUtf8("série: ") + QString::number(r.RefNF.serie) + QString::fromUtf8(" número: ") +
                             QString::number(r.RefNF.nNF) + QStringLiteral(" emit: ") + FormatarCNPJCPF(r.RefNF.CNPJ) +
                             QStringLiteral(" modelo: ") + QString::number(r.RefNF.modelo));
        if (r.RefNFP.nNF > 0)
            refs.Incluir(QStringLiteral("NFP Ref.:"),
                         QString::fromUtf8("série: ") + QString::number(r.RefNFP.serie) +
                             QString::fromUtf8(" número: ") + QString::number(r.RefNFP.nNF) +
                             QStringLiteral(" modelo: ") + r.RefNFP.modelo + QStringLiteral(" emit: ") +
                             FormatarCNPJCPF(r.RefNFP.CNPJCPF) + QStringLiteral(" IE: ") + r.RefNFP.IE +
                             QStringLiteral(" UF: ") + CodigoUFParaSigla(r.RefNFP.cUF));
    }
    // The separator is added only after real content, so a document without references leaves no
    // blank line.
    return refs.Texto().isEmpty() ? QString() : refs.Texto() + SeparadorDetalhamentos();
}

QString TNvNFeDANFEClass::ManterContingencia(const TNFe& NFe) const
{
    switch (NFe.Ide.tpEmis) {
    case teNormal:
        return QString();
    case teDPEC: {
        // A missing start time or reason prints as a single blank, keeping the label and the
        // closing ";" in place.
        const QString inicio = NFe.Ide.dhCont.isZero() ? QStringLiteral(" ") : DataHora(NFe.Ide.dhCont);
        const QString motivo = NFe.Ide.xJust.isEmpty() ? QStringLiteral(" ") : NFe.Ide.xJust;
        return QString::fromUtf8("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
                                 "BRASIL;DATA/HORA INÍCIO: ") +
               inicio + QString::fromUtf8(";MOTIVO CONTINGÊNCIA: ") + motivo + QLatin1Char(';');
    }
    // Every emission type other than normal and DPEC shares this text.
    default:
        return QString::fromUtf8("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
    }
}

double TNvNFeDANFEClass::ManterVTribPerc(const TNFe& NFe) const
{
    const double tributos = NFe.Total.ICMSTot.vTotTrib.toDouble();
    double divisor = 0;
    switch (tributosPercentual_) {
    case ptPersonalizado:
        // The personal percentage is returned as it stands, without looking at the document's
        // totals.
        return tributosPercentualPersonalizado_;
    case ptValorNF:
        divisor = NFe.Total.ICMSTot.vNF.toDouble();
        break;
    case ptValorProdutos:
        divisor = NFe.Total.ICMSTot.vProd.toDouble();
        break;
    }
    // With taxes of 30.00 on a divisor of 200.00 the result is 15.
    return divisor > 0 ? tributos * 100 / divisor : 0;
}

QString TNvNFeDANFEClass::ManterValAprox(const TNFe& NFe, int item) const
{
    if (!ExibeTotalTributosItem || item < 0 || item >= NFe.Det.Count())
        return QString();
    const TDetCollectionItem& det = NFe.Det[item];
    const double tributo = det.Imposto.vTotTrib.toDouble();
    if (tributo == 0)
        return QString();
    const TProd& p = det.Prod;
    double divisor = p.vProd.toDouble();
    // ptValorNF needs the item's share of the invoice total, so charges and taxes join the product
    // value: 100.00 plus 10.00 freight and 5.00 IPI make 115.00, and a tax of 23.00 shows as 20
    // percent. Other bases keep vProd.
    if (tributosPercentual_ == ptValorNF)
        divisor = std::round((p.vProd + p.vFrete + p.vOutro + p.vSeg + det.Imposto.IPI.vIPI + det.Imposto.ICMS.vICMSST)
                                 .toDouble() *
                             100) /
                  100;
    QString texto = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") +
                    FormatarComMascara(tributo, Dinheiro);
    if (divisor != 0)
        texto += QStringLiteral(" (") + FormatarComMascara(tributo * 100 / divisor, Dinheiro) + QStringLiteral("%)");
    return texto;
}

QString TNvNFeDANFEClass::ManterinfAdProd(const TNFe& NFe, int item) const
{
    if (item < 0 || item >= NFe.Det.Count())
        return QString();
    // The qualified call runs the base version; an unqualified one would recurse into this
    // override.
    QString texto = TNvDFeDANFeReport::ManterinfAdProd(NFe, item) + ManterValAprox(NFe, item);
    if (ImprimeDetalhamentoEspecifico)
        texto += ManterVeiculos(NFe, item) + ManterMedicamentos(NFe, item) + ManterRastro(NFe, item) +
                 ManterArma(NFe, item) + ManterCombustivel(NFe, item);
    return texto;
}

bool TNvNFeDANFEClass::ManterColunaDesconto(double valor) const
{
    switch (ImprimeDescAcrescItem) {
    case idaiNunca:
        return false;
    case idaiComValor:
        return valor > 0;
    case idaiSempre:
        break;
    }
    return true;
}

QString TNvNFeDANFEClass::ManterProtocolo(const TNFe& NFe) const
{
    // cStat 100 is the authorised status, so the protocol line needs both that status and one of
    // these two emission types.
    if ((NFe.Ide.tpEmis != teContingencia && NFe.Ide.tpEmis != teFSDA) || NFe.procNFe.cStat != 100)
        return QString();
    return QString::fromUtf8("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + NFe.procNFe.nProt + QLatin1Char(' ') +
           DataHora(NFe.procNFe.dhRecbto) + QLatin1Char(';');
}

QString TNvNFeDANFEClass::ManterSuframa(const TNFe& NFe) const
{
    if (NFe.Dest.ISUF.trimmed().isEmpty())
        return QString();
    return QString::fromUtf8("INSCRIÇÃO SUFRAMA: ") + NFe.Dest.ISUF.trimmed() + QLatin1Char(';');
}

QString TNvNFeDANFEClass::ManterPagamentos(const TNFe& NFe) const
{
    if (ExibeCampoDePagamento != eipAdicionais || NFe.pag.Count() == 0)
        return QString();
    QStringList partes;
    for (int i = 0; i < NFe.pag.Count(); ++i)
        partes << FormaPagamentoParaDescricao(NFe.pag[i].tPag) + QStringLiteral(" R$") +
                      FormatarComMascara(NFe.pag[i].vPag.toDouble(), Dinheiro);
    return QStringLiteral("Pagamento(s): (") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TNvNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& NFe) const
{
    QString texto = ManterProtocolo(NFe) + ManterSuframa(NFe) + ManterPagamentos(NFe) + ManterDocreferenciados(NFe) +
                    ManterInfAdFisco(NFe) + ManterObsFisco(NFe) + ManterProcreferenciado(NFe) +
                    ManterInfContr(NFe) + ManterInfCompl(NFe) + ManterContingencia(NFe);
    // Runs after the joining, so a ";" typed inside the taxpayer's own texts breaks the line too.
    texto.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
    return texto;
}

} // namespace nvx::danfe
