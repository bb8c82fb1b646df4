// The shipping label of a saved order on the workstation's label printer: a text
// label on a dot-matrix printer, the box or recipient label reports, or a thermal
// label on an Argox or Zebra printer, chosen by the workstation's label model.
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include "sales/pedido/etiquetapedido.h"
#include "sales/tfrmped.h"
#include "shipping/labels/bibargox.h"
#include "shipping/labels/bibzebra.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tfrmnvetq.h"
#include "shipping/labels/trawprint.h"
#include "shipping/tfrmetiqcx1.h"
#include "shipping/tfrmetiqdest.h"
#include "shipping/tfrmetiqdest2.h"

namespace nvx::sales {

using core::DM;
using labels::ENvETQ;

namespace {

// The text label: one 12-row block per box at 12 characters per inch.
void imprimeTexto(const EtiquetaPedido& e)
{
    labels::TRawPrint raw;
    raw.PrinterName = core::principal().vImpEtiq;
    raw.Document = QStringLiteral("Etiquetas NVBOOKS");
    if (!raw.Open())
        throw ENvETQ(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    raw.setMatrixPrinter(true);
    raw.InitPrinter();
    raw.Write(QStringLiteral("\x1bM"));
    for (const LinhaEtiqueta& l : LinhasEtiquetaTexto(e))
        raw.Print(l.linha, 0, l.texto);
    const QString escrita = raw.Erro();
    // A print queue takes the document at Close: printed only once it accepted it.
    if (!raw.Close() || !escrita.isEmpty())
        throw ENvETQ(escrita.isEmpty() ? raw.Erro() : escrita);
}

// One EPL2 file per box, written into a private folder of the run and sent in box
// order as raw jobs; the texts without accents, as the printer's code page lacks them.
void imprimeZebra(const EtiquetaPedido& e, int layout)
{
    const auto t = [](const QString& s) { return Bib::RetiraAcentos(s); };
    const QString aluno = e.nomeAluno.isEmpty() ? QString() : QStringLiteral("Aluno: ") + t(e.nomeAluno);
    const QString serie = e.nomeAluno.isEmpty() ? QString() : QStringLiteral("Serie: ") + t(e.serieAluno);
    labels::BibZebra::ImprimeEtiquetas(e.caixas, [&](const QString& pasta, int caixa) {
        const QString n = QString::number(caixa);
        labels::BibZebra::GeraEtiquetaZebra(pasta, t(e.vNome), t(e.vEnd), t(e.vBairro), t(e.vCEPCIDUF), e.vCEP,
                                            t(e.vNomeEmpr), t(e.vEndEmpr), t(e.vCepEmpr), t(e.vNF), t(e.vTransp),
                                            t(e.vPeso), n,
                                            QStringLiteral("Caixa: ") + n + QLatin1Char('/')
                                                + QString::number(e.caixas),
                                            aluno, serie, layout);
    });
}

void imprimeArgox(const QString& modelo, const EtiquetaPedido& e)
{
    if (modelo == QLatin1String("Argox OS214T")) {
        labels::BibArgox::ImprimeEtiquetaArgox(e.vNome, e.vEnd, e.vBairro, e.vCEPCIDUF, e.vCEP, e.vNomeEmpr,
                                               e.vEndEmpr, e.vCepEmpr, e.vNF, e.vTransp, e.vPeso);
        return;
    }
    labels::TFrmNvEtq etq;
    if (modelo == QLatin1String("Argox OS214 Plus - Sem Remetente"))
        etq.ImpEtiqArgox2(e.vNome, e.vEnd, e.vBairro, e.vCEPCIDUF, e.vCEP, e.vNomeEmpr, e.vEndEmpr, e.vCepEmpr,
                          e.vNF, e.vTransp, e.vPeso);
    else
        etq.ImpEtiqArgoxP(e.vNome, e.vEnd, e.vBairro, e.vCEPCIDUF, e.vCEP, e.vNomeEmpr, e.vEndEmpr, e.vCepEmpr,
                          e.vNF, e.vTransp, e.vPeso, e.vCodigo, e.nomeAluno);
}

// A label report straight to its printer.
void imprimeRelatorio(core::TFrmModRel& relatorio)
{
    const QString impressora = relatorio.printerName();
    if (impressora.isEmpty())
        throw ENvETQ(u8("nenhuma impressora instalada"));
    if (!relatorio.Imprime())
        throw ENvETQ(u8("a impressora %1 não pôde ser aberta").arg(impressora));
}

// The half-page box label with the sender block.
void imprimeCaixa(const EtiquetaPedido& e)
{
    PreencheMalaDir(DM->MalaDir, e);
    shipping::TFrmEtiqCx1 r(DM->MalaDir);
    r.NOME = e.vNome;
    r.ENDERECO = e.vEnd;
    r.CEPCIDUF = e.vCEPCIDUF;
    r.LblNome = e.vNomeEmpr;
    r.LblEnd = e.vEndEmpr;
    r.LblCepCidUF = e.vCepEmpr;
    r.NFISCAL = QStringLiteral("NF: ") + e.vNF;
    imprimeRelatorio(r);
}

void imprimeDestinatario(const QString& modelo, const EtiquetaPedido& e, const QString& titulo)
{
    PreencheMalaDir(DM->MalaDir, e);
    std::unique_ptr<shipping::TFrmEtiqDest> r;
    if (modelo == u8("Destinatário - 10x15cm"))
        r = std::make_unique<shipping::TFrmEtiqDest>(DM->MalaDir);
    else
        r = std::make_unique<shipping::TFrmEtiqDest2>(DM->MalaDir);
    r->QR.title = titulo;
    imprimeRelatorio(*r);
}

} // namespace

bool TFrmPed::ImpEtiq()
{
    const QString modelo = core::principal().vModEtiq.trimmed();
    PedidoEtiqueta pedido = PedidoDoCabecalho(DM->AuxCtr, vNF);
    if (pedido.nped <= 0)
        pedido.nped = core::contexto().vNPED;
    QString falha;
    {
        core::Ampulheta ampulheta;
        try {
            const EtiquetaPedido e = MontaEtiquetaPedido(DM->connection(), pedido);
            if (modelo == QLatin1String("Matricial 1 Coluna - PIMACO 58906"))
                imprimeTexto(e);
            else if (modelo == u8("Etiquetas p/ Caixas (meia página)"))
                imprimeCaixa(e);
            else if (modelo.startsWith(QLatin1String("Argox")))
                imprimeArgox(modelo, e);
            else if (modelo.startsWith(QLatin1String("Zebra")))
                imprimeZebra(e, modelo == QLatin1String("Zebra TLP 2844") ? 2 : 1);
            else if (modelo.startsWith(u8("Destinatário")))
                imprimeDestinatario(modelo, e, windowTitle());
            else
                return false;
        } catch (const ENvETQ& erro) {
            falha = erro.message();
        } catch (const db::DbError& erro) {
            falha = erro.message();
        }
        if (DM->MalaDir.active())
            DM->MalaDir.close();
    }
    if (falha.isEmpty())
        return true;
    ui::ui().message(QString::fromUtf8("Atenção!!!"),
                     u8("O pedido %1 foi gravado, mas não foi possível imprimir: %2").arg(pedido.nped).arg(falha),
                     ui::Icon::Warning);
    return false;
}

} // namespace nvx::sales
