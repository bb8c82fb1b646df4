// The changes made to named objects of a DANFE report while it prints.
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/base/rotinasdfereport.h"
#include "fiscal/printing/danfe/tnvnfefrclass.h"
#include "platform/db/memdataset.h"
#include "platform/report/report.h"

namespace nvx::danfe {

using namespace nfe;

namespace {

// A band or an object of the report by its name.
class Objeto {
public:
    // The name is looked up among the bands first and among the elements only when no band has it,
    // so at most one pointer is set. A null report leaves both null, and then Visivel gives false
    // and SetVisivel does nothing.
    Objeto(const report::Report* relatorio, const QString& nome)
        : banda_(relatorio ? relatorio->findBand(nome) : nullptr),
          elemento_(relatorio && !banda_ ? relatorio->findElement(nome) : nullptr)
    {
    }
    bool Existe() const { return banda_ || elemento_; }
    bool Visivel() const { return banda_ ? banda_->visible : elemento_ && elemento_->visible; }
    void SetVisivel(bool visivel) const
    {
        if (banda_)
            banda_->visible = visivel;
        else if (elemento_)
            elemento_->visible = visivel;
    }

private:
    report::ReportBand* banda_;
    report::ReportElement* elemento_;
};

// The header that holds the logo shows only with a logo, and the logo with it.
void CabecalhoDoLogo(const report::Report* relatorio, const QString& cabecalho, bool comLogo)
{
    const Objeto banda(relatorio, cabecalho);
    banda.SetVisivel(comLogo);
    const Objeto logo(relatorio, QStringLiteral("ImgLogo"));
    // The logo copies the state the band has just been given, so the band has to be set first. In
    // a report without that band the logo keeps its own visibility.
    if (banda.Existe() && logo.Existe())
        logo.SetVisivel(banda.Visivel());
}

} // namespace

// A QR text stored in the document wins; only a blank one is replaced by a URL built through the
// linked component, and without that component the result is empty. It dereferences nfe_, so the
// caller must have checked it, as AjustarObjeto does.
QString TNvNFeFRClass::TextoQRCode() const
{
    const TNFe& n = *nfe_;
    const QString qrCode = n.infNFeSupl.qrCode.trimmed();
    if (!qrCode.isEmpty() || !owner_->NvNFe())
        return qrCode;
    const QString destinatario = n.Dest.idEstrangeiro.trimmed().isEmpty() ? n.Dest.CNPJCPF : n.Dest.idEstrangeiro;
    return owner_->NvNFe()->GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, ApenasDigitos(n.infNFe.ID), destinatario,
                                         n.Ide.dEmi, n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS,
                                         n.signature.DigestValue, n.infNFe.Versao());
}

void TNvNFeFRClass::AjustarObjeto(report::ReportBand&, report::ReportElement* objeto, const report::ReportContext& ctx)
{
    if (!nfe_)
        return;
    const report::Report* relatorio = ctx.report;
    const TNFe& n = *nfe_;
    db::MemDataSet& parametros = Tabela(Parametros);
    // A closed table counts as having no logo, so active() is tested before the field is read.
    const bool comLogo = parametros.active() && !parametros.fieldByName(QStringLiteral("Imagem")).asString().isEmpty();
    // Model 55 is the NF-e and 65 the NFC-e. A 55 in any other layout leaves at the next test with
    // nothing changed.
    if (n.Ide.modelo == 55 && n.Ide.tpImp == tiSimplificado) {
        CabecalhoDoLogo(relatorio, QStringLiteral("PageHeader1"), comLogo);
        return;
    }
    if (n.Ide.modelo != 65)
        return;
    CabecalhoDoLogo(relatorio, QStringLiteral("ReportTitle1"), comLogo);
    if (objeto && objeto->kind() == report::ReportElement::Kind::Image &&
        objeto->name().startsWith(QStringLiteral("ImgQrCode"))) {
        QImage qr;
        // The picture is replaced only when the drawing succeeds; otherwise the object keeps its
        // value and image.
        if (DesenharQRCodeEmBitmap(TextoQRCode(), qr, TCodificacaoQRCode::UTF8SemBOM)) {
            objeto->value = nullptr;
            objeto->setImage(qr);
        }
    }
    // CarregaParametros fills this field for normal emission too, so Memo25 can show while the two
    // contingency child bands below are hidden.
    const bool comContingencia =
        parametros.active() && !parametros.fieldByName(QStringLiteral("Contingencia_Valor")).asString().isEmpty();
    Objeto(relatorio, QStringLiteral("Memo25")).SetVisivel(comContingencia);
    db::MemDataSet& calculo = Tabela(CalculoImposto);
    Objeto(relatorio, QStringLiteral("ValorTributos"))
        .SetVisivel(calculo.active() && calculo.fieldByName(QStringLiteral("VTotTrib")).asFloat() > 0);
    const bool emContingencia = n.Ide.tpEmis != teNormal;
    Objeto(relatorio, QStringLiteral("ChildContingenciaCabecalho")).SetVisivel(emContingencia);
    Objeto(relatorio, QStringLiteral("ChildContingenciaIdentificacao")).SetVisivel(emContingencia);
}

} // namespace nvx::danfe
