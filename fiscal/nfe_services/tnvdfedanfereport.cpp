/*
 * Forms the base of the printed reports: it keeps the link with the component consistent on both
 * sides, refuses print operations that a concrete report does not override, and prepares the texts
 * for the printed fields. SetNvNFe updates its own pointer before it calls the component, so a
 * call back from there finds the work done and stops. The text helpers combine document values
 * with the report's options and leave the document unchanged.
 */
#include "fiscal/nfe_services/tnvdfedanfereport.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tconfiguracoesnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/base/formatomascara.h"

#include <cmath>

namespace nvx::nfe {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The observations as "campo: texto" joined by ";" and ended by "; ".
template <class Lista>
QString JuntarObservacoes(const Lista& lista)
{
    // Observations A with text 1 and B with text 2 give "A: 1;B: 2; ", ready for another text to
    // follow; an empty list gives no separator at all.
    QStringList partes;
    for (int i = 0; i < lista.Count(); ++i)
        partes << lista[i].xCampo + QStringLiteral(": ") + lista[i].xTexto;
    return partes.isEmpty() ? QString() : partes.join(QLatin1Char(';')) + QStringLiteral("; ");
}

bool ItemValido(const TNFe& NFe, int item)
{
    return item >= 0 && item < NFe.Det.Count();
}

} // namespace

TNvDFeDANFeReport::~TNvDFeDANFeReport()
{
    if (TNvNFe* componente = nvNFe_) {
        // The pointer is cleared before the component is told, so a nested SetNvNFe(nullptr) meets
        // equal pointers and returns at once.
        nvNFe_ = nullptr;
        componente->SetDANFE(nullptr);
    }
}

void TNvDFeDANFeReport::SetNvNFe(TNvDFe* componente)
{
    // This test also ends the mutual calls between the report and the component.
    if (componente == nvNFe_)
        return;
    auto* novo = dynamic_cast<TNvNFe*>(componente);
    // A null argument detaches and is accepted; a component of another type raises before either
    // side of the link has changed.
    if (componente && !novo)
        throw ENvNFeException(QStringLiteral("NvDANFE.NFE deve ser do tipo TNvNFe"));
    TNvNFe* anterior = nvNFe_;
    nvNFe_ = novo;
    // The former component is released only while it still points here, so a report attached to it
    // in the meantime is not removed.
    if (anterior && anterior->DANFE() == this)
        anterior->SetDANFE(nullptr);
    if (novo && novo->DANFE() != this)
        novo->SetDANFE(this);
}

QString TNvDFeDANFeReport::PathPDFComSeparador(const QString& pasta) const
{
    if (!UsaSeparadorPathPDF || !nvNFe_ || nvNFe_->NotasFiscais().Count() == 0)
        return pasta;
    const TNFe& NFe = nvNFe_->NotasFiscais()[0].NFe();
    // The first document alone decides the issuer and date used for the folder, whatever else the
    // list holds; without an issue date the current time stands in.
    const QDateTime data = NFe.Ide.dEmi.isZero() ? QDateTime::currentDateTime() : NFe.Ide.dEmi.toDateTime();
    return nvNFe_->Configuracoes().Arquivos().GetPath(pasta, QString(), NFe.Emit.CNPJCPF, NFe.Emit.IE, data);
}

void TNvDFeDANFeReport::NaoImplementado(const char* operacao) const
{
    throw ENvNFeException(QLatin1StringView(operacao) + QString::fromUtf8(" não implementado em: ") + NomeClasse());
}

void TNvDFeDANFeReport::ImprimirDANFE(const TNFe*)
{
    NaoImplementado("ImprimirDANFE");
}

void TNvDFeDANFeReport::ImprimirDANFECancelado(const TNFe* NFe)
{
    // The mark lasts for this one print. The handler clears it before passing the exception on,
    // since otherwise the next ordinary print would come out as cancelled.
    NFeCancelada = true;
    try {
        ImprimirDANFE(NFe);
    } catch (...) {
        NFeCancelada = false;
        throw;
    }
    NFeCancelada = false;
}

void TNvDFeDANFeReport::ImprimirDANFEResumido(const TNFe*)
{
    NaoImplementado("ImprimirDANFEResumido");
}

void TNvDFeDANFeReport::ImprimirDANFEPDF(const TNFe*)
{
    NaoImplementado("ImprimirDANFEPDF");
}

void TNvDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*)
{
    NaoImplementado("ImprimirDANFEResumidoPDF");
}

void TNvDFeDANFeReport::ImprimirEVENTO(const TNFe*)
{
    NaoImplementado("ImprimirEVENTO");
}

void TNvDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*)
{
    NaoImplementado("ImprimirEVENTOPDF");
}

void TNvDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*)
{
    NaoImplementado("ImprimirINUTILIZACAO");
}

void TNvDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*)
{
    NaoImplementado("ImprimirINUTILIZACAOPDF");
}

QString TNvDFeDANFeReport::FormatarQuantidade(double valor, bool forcarDecimais) const
{
    return CasasDecimais().FormatarQuantidade(valor, forcarDecimais);
}

QString TNvDFeDANFeReport::FormatarValorUnitario(double valor) const
{
    return CasasDecimais().FormatarValorUnitario(valor);
}

QString TNvDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? CRLF : QStringLiteral(" - ");
}

QString TNvDFeDANFeReport::ManterCodigo(const QString& cEAN, const QString& cProd) const
{
    const QString gtin = cEAN.trimmed();
    // The literal SEM GTIN counts as no barcode, so the product code is printed instead, as it is
    // when the option is off.
    if (ImprimeCodigoEan && !gtin.isEmpty() && gtin != QStringLiteral("SEM GTIN"))
        return gtin;
    return cProd.trimmed();
}

QString TNvDFeDANFeReport::ManterNomeImpresso(const QString& xNome, const QString& xFant) const
{
    return ImprimeNomeFantasia && !xFant.isEmpty() ? xFant : xNome;
}

QString TNvDFeDANFeReport::ManterUnidades(const QString& uCom, const QString& uTrib) const
{
    QString texto = uCom.trimmed();
    if (!uTrib.trimmed().isEmpty())
        texto += CRLF + uTrib.trimmed();
    return texto;
}

QString TNvDFeDANFeReport::ManterQuantidades(double qCom, double qTrib) const
{
    QString texto = FormatarQuantidade(qCom);
    // A second line appears for a positive qTrib; zero leaves the first quantity alone in the
    // cell.
    if (qTrib > 0)
        texto += CRLF + FormatarQuantidade(qTrib);
    return texto;
}

QString TNvDFeDANFeReport::ManterValoresUnitarios(double vUnCom, double vUnTrib) const
{
    QString texto = FormatarValorUnitario(vUnCom);
    if (vUnTrib > 0)
        texto += CRLF + FormatarValorUnitario(vUnTrib);
    return texto;
}

QString TNvDFeDANFeReport::ManterInfAdFisco(const TNFe& NFe) const
{
    QString texto = NFe.InfAdic.infAdFisco;
    // The separator is added when another text will follow and none is there yet: "A" becomes "A;
    // ", while "A;" stays as it is.
    if (!texto.isEmpty() && !NFe.InfAdic.infCpl.isEmpty() && !texto.endsWith(QLatin1Char(';')))
        texto += QStringLiteral("; ");
    return texto;
}

QString TNvDFeDANFeReport::TrataDocumento(const QString& documento) const
{
    const QString d = documento.trimmed();
    if (d.isEmpty())
        return QString();
    // The length alone chooses the label, 11 characters for CPF and any other for CNPJ, so the
    // number must arrive as bare digits without punctuation.
    return (d.size() == 11 ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ")) + danfe::FormatarCNPJCPF(d);
}

QString TNvDFeDANFeReport::ManterinfAdProd(const TNFe& NFe, int item) const
{
    if (ExibeInforAdicProduto != infDescricao || !ItemValido(NFe, item))
        return QString();
    QString texto = NFe.Det[item].infAdProd.trimmed();
    if (texto.isEmpty())
        return texto;
    // With line breaks off, "a;b" becomes " - a - b"; with them on, each part starts on a new
    // line. The leading separator detaches the text from the product name in ManterXProd.
    texto.replace(QLatin1Char(';'), SeparadorDetalhamentos());
    return SeparadorDetalhamentos() + texto;
}

QString TNvDFeDANFeReport::ManterInfCompl(const TNFe& NFe) const
{
    return NFe.InfAdic.infCpl;
}

QString TNvDFeDANFeReport::ManterInfContr(const TNFe& NFe) const
{
    return ImprimeInfContr ? JuntarObservacoes(NFe.InfAdic.obsCont) : QString();
}

QString TNvDFeDANFeReport::ManterObsFisco(const TNFe& NFe) const
{
    return JuntarObservacoes(NFe.InfAdic.obsFisco);
}

QString TNvDFeDANFeReport::ManterProcreferenciado(const TNFe& NFe) const
{
    QStringList partes;
    for (int i = 0; i < NFe.InfAdic.procRef.Count(); ++i) {
        const TprocRefCollectionItem& p = NFe.InfAdic.procRef[i];
        partes << QString::fromUtf8("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p.nProc + QStringLiteral(" - ORIGEM: ") +
                      IndicadorProcessoParaDescricao(p.indProc);
    }
    return partes.isEmpty() ? QString() : partes.join(QLatin1Char(';')) + QStringLiteral("; ");
}

QString TNvDFeDANFeReport::ManterVprod(double vDesc, double vProd) const
{
    // The discount is the first argument and the gross value the second: 10 and 100 print 90 when
    // the net total is asked for, else 100.
    return danfe::FormatarComMascara(ImprimeTotalLiquido ? vProd - vDesc : vProd, QStringLiteral(",0.00"));
}

QString TNvDFeDANFeReport::ManterCst(TdfCRT regime, TdfCSOSNIcms CSOSN, TdfCSTIcms CST) const
{
    // Only crtSimplesNacional selects the CSOSN code; all other regimes print the CST.
    return regime == crtSimplesNacional ? CSOSNParaTexto(CSOSN) : CSTICMSParaTexto(CST);
}

QString TNvDFeDANFeReport::ManterdvTotTrib(double vTotTrib) const
{
    // With the option off, zero goes through the same mask, so the field's content is still
    // decided by the mask.
    return danfe::FormatarComMascara(ExibeTotalTributosItem ? vTotTrib : 0.0, QStringLiteral(",0.00"));
}

double TNvDFeDANFeReport::ManterVDesc(double, double, double vDesc) const
{
    // The first two values play no part here; the discount is returned as given.
    return vDesc;
}

QString TNvDFeDANFeReport::ManterXProd(const TNFe& NFe, int item) const
{
    if (!ItemValido(NFe, item))
        return QString();
    // Joined without a separator because ManterinfAdProd brings its own, or returns empty when the
    // option places that text elsewhere.
    return NFe.Det[item].Prod.xProd + ManterinfAdProd(NFe, item);
}

} // namespace nvx::nfe
