/*
 * Drives the portrait DANFE: the constructor registers the row sources, and RLNFeBeforePrint sets
 * their row counts, draws the bands, applies the options and then fills in the document. Small
 * helpers create texts, lines, boxed cells and chained bands, and elements are later found again
 * by name. The steps of RLNFeBeforePrint build on each other, since hiding, resizing and filling
 * all need the elements that Desenhar has made.
 */
#include "fiscal/printing/danfe/tfrldanferlretrato.h"

#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/retratogeometria.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/base/utf8.h"
#include "platform/report/report.h"

namespace nvx::danfe {

using namespace nfe;
using namespace Qt::StringLiterals;
using namespace retrato;

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(const TNvNFeDANFeRL& danfe, const TNFe& NFe) : TfrlDANFeRL(danfe, NFe)
{
    // The report is given the addresses of members, so these sources live as long as the layout.
    // Their row counts are set only in RLNFeBeforePrint.
    RLNFe.registerDataSet(u"NFe"_s, &mestre_);
    RLNFe.registerDataSet(u"Itens"_s, &itens_);
    RLNFe.registerDataSet(u"Duplicatas"_s, &duplicatas_);
    RLNFe.registerDataSet(u"Pagamentos"_s, &pagamentos_);
    RLNFe.registerDataSet(u"Volumes"_s, &volumes_);
    RLNFe.registerDataSet(u"Continuacao"_s, &continuacao_);
}

TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato() = default;

ReportElement& TfrlDANFeRLRetrato::Elemento(const QString& nome) const
{
    // The name must exist in the drawn layout; the assertion reports a wrong one in debug builds
    // only. Where an element may be absent, call findElement and test the result, as the
    // pre-printed paper step does.
    ReportElement* e = RLNFe.findElement(nome);
    Q_ASSERT_X(e, "TfrlDANFeRLRetrato", qPrintable(nome));
    return *e;
}

void TfrlDANFeRLRetrato::Definir(const QString& nome, const QString& texto) const
{
    Elemento(nome).value = [texto](const ReportContext&) { return QVariant(texto); };
}

ReportElement& TfrlDANFeRLRetrato::Texto(ReportBand& banda, const QString& nome, const QRectF& area, Classe classe,
                                         Qt::Alignment alinhamento, const QString& texto)
{
    auto& e = banda.add(ReportElement::Kind::Text, nome, area);
    e.font = FonteDaClasse(classe);
    e.alignment = alinhamento;
    e.value = [texto](const ReportContext&) { return QVariant(texto); };
    // Keeps the element together with its class. The pointer is valid only as long as the layout,
    // so textos_ is emptied whenever the layout is cleared.
    textos_.emplace_back(&e, classe);
    return e;
}

ReportElement& TfrlDANFeRLRetrato::Linha(ReportBand& banda, const QString& nome, const QRectF& area)
{
    auto& e = banda.add(ReportElement::Kind::Line, nome, area);
    e.penWidth = 1;
    return e;
}

// Returns the value element, which bears `nome` itself; the frame and caption are named with Box
// and Cap in front. The value gets the area's height less 12, so a cell 30 high leaves it 18.
ReportElement& TfrlDANFeRLRetrato::Celula(ReportBand& banda, const QString& nome, const QString& legenda,
                                          const QRectF& area, Qt::Alignment alinhamento)
{
    auto& moldura = banda.add(ReportElement::Kind::Rectangle, u"Box"_s + nome, area);
    moldura.penWidth = 1;
    Texto(banda, u"Cap"_s + nome, QRectF(area.left() + 2, area.top() + 1, area.width() - 4, 10), clLegenda,
          Qt::AlignLeft | Qt::AlignTop, legenda);
    return Texto(banda, nome, QRectF(area.left() + 2, area.top() + 11, area.width() - 4, area.height() - 12), clValor,
                 alinhamento);
}

// Moves `anterior` on to the new band, so successive calls with the same pointer form one chain.
// The pointer must already refer to a band.
ReportBand& TfrlDANFeRLRetrato::Faixa(ReportBand*& anterior, const QString& nome, qreal altura)
{
    ReportBand& b = EncadearRL(RLNFe, *anterior, nome, altura);
    anterior = &b;
    return b;
}

void TfrlDANFeRLRetrato::RLNFeBeforePrint()
{
    const TNFe& NFe = *fpNFe;
    // The layout is rebuilt from nothing, and the pointers in textos_ go with it before Desenhar
    // collects new ones.
    RLNFe.clearLayout();
    textos_.clear();
    LinhasRL(mestre_, 1);
    LinhasRL(itens_, NFe.Det.Count());
    // Four to a row, rounded up: 5 instalments give (5 + 3) / 4 = 2 rows, and none gives 0.
    LinhasRL(duplicatas_, (NFe.Cobr.Dup.Count() + 3) / 4);
    LinhasRL(pagamentos_,
             fpDANFe->ExibeCampoDePagamento == eipQuadro ? (NFe.pag.Count() + 3) / 4 : 0);
    // Counts only the volumes after the first: 3 volumes give 2 rows. The max keeps a document
    // without volumes at 0 instead of -1.
    LinhasRL(volumes_, std::max(0, NFe.Transp.Vol.Count() - 1));
    Desenhar();
    // Resets the flag on page 1, so that laying the pages out again starts clean.
    RLNFe.onStartPage = [this](const ReportContext& ctx) {
        if (ctx.page == 1)
            itensIniciados_ = false;
    };

    // 1. Margins; the grey band waits for the status.
    TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
    RLNFe.findBand(u"rlbCanceladaDenegada"_s)->visible = false;
    // 2. The item row.
    alturaLinhaItem_ = AlturaLinhaItem(fpDANFe->EspacoEntreProdutos);
    // 3 and 4. Logo, watermark, the stub summary and the lines of the foot.
    PrepararLogoEMarca();
    // 5. Status.
    PrepararSituacao();
    // 6. The columns were sized as the item table was drawn.
    // 7. Pre-printed paper: only the data values print.
    if (fpDANFe->FormularioContinuo) {
        for (const QString& nome : ElementosDoFormulario())
            if (ReportElement* e = RLNFe.findElement(nome))
                e->visible = false;
        for (const auto& ponto : RLNFe.findBand(u"rlbDivisaoRecibo"_s)->elements())
            ponto->visible = false;
    }
    // 8. The large logo.
    if (fpDANFe->ExpandeLogoMarca) {
        Elemento(u"rlmRazaoSocial"_s).visible = false;
        Elemento(u"rlmEndereco"_s).visible = false;
        ReportElement& logo = Elemento(u"rliLogo"_s);
        // The logo takes over the space of the name and address hidden above. The rectangle is set
        // before AjustarLogo receives the element.
        logo.rect = QRectF(2, 14, 268, 101);
        TDFeReportFortes::AjustarLogo(logo, fpDANFe->ExpandeLogoMarcaConfig());
    }
    // 9. Fonts; the rows of every box were drawn AltLinhaComun high, and the
    // transport box grows by a line per further volume as those print.
    AplicarFontes();
    // 10. The data, in the order of the form.
    PreencherIdentificacao();
    PreencherEmitente();
    PreencherDestinatario();
    PreencherImpostos();
    PreencherISSQN();
    PreencherTransporte();
    PreencherLocais();
    PreencherFaturas();
    LegendasItens();
    DividirInformacoes();
    PosicionarCanhoto();
    // 11.
    fpQuantItens = NFe.Det.Count();
    ExpandirInformacoes();
    // 12. The job's name and the logo above the name.
    RLNFe.title = ChaveDigitos(NFe);
    // Comes after the large logo, so when both options are on this rectangle wins. The logo ends
    // at 16 + 42 = 58, where the name begins.
    if (fpDANFe->LogoemCima) {
        Elemento(u"rliLogo"_s).rect = QRectF(8, 16, 258, 42);
        Elemento(u"rlmRazaoSocial"_s).rect = QRectF(8, 58, 255, 28);
        Elemento(u"rlmEndereco"_s).rect = QRectF(8, 80, 255, 25);
    }
    PosicionarMarcaDagua();
}

} // namespace nvx::danfe
