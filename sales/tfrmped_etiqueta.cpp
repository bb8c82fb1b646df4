// The shipping label of a saved order on the workstation's label printer: a text
// label on a dot-matrix printer, the box or recipient label reports, or a thermal
// label on an Argox or Zebra printer, chosen by the workstation's label model.
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"
#include "sales/pedido/etiquetapedido.h"
#include "sales/pedido/falhaimpressao.h"
#include "sales/tfrmped.h"
#include "shipping/labels/bibargox.h"
#include "shipping/labels/bibzebra.h"
#include "shipping/labels/tfrmnvetq.h"
#include "shipping/labels/trawprint.h"
#include "shipping/tfrmetiqcx1.h"
#include "shipping/tfrmetiqdest.h"
#include "shipping/tfrmetiqdest2.h"

namespace nvx::sales {

using core::DM;

namespace {

// The text label: one 12-row block per box at 12 characters per inch.
void imprimeTexto(const EtiquetaPedido& e)
{
    labels::TRawPrint raw;
    raw.PrinterName = core::principal().vImpEtiq;
    raw.Document = QStringLiteral("Etiquetas NVBOOKS");
    if (!raw.Open())
        throw FalhaImpressao(QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
    raw.setMatrixPrinter(true);
    raw.InitPrinter();
    raw.Write(QStringLiteral("\x1bM"));
    for (const LinhaEtiqueta& l : LinhasEtiquetaTexto(e))
        raw.Print(l.linha, 0, l.texto);
    const QString escrita = raw.Erro();
    // A print queue takes the document at Close: printed only once it accepted it.
    if (!raw.Close() || !escrita.isEmpty())
        throw FalhaImpressao(escrita.isEmpty() ? raw.Erro() : escrita);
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

// A label report straight to the printer.
using EnviaRelatorio = std::function<void(core::TFrmModRel&)>;

// The half-page box label with the sender block.
void imprimeCaixa(const EtiquetaPedido& e, const EnviaRelatorio& envia)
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
    envia(r);
}

void imprimeDestinatario(const QString& modelo, const EtiquetaPedido& e, const QString& titulo,
                         const EnviaRelatorio& envia)
{
    PreencheMalaDir(DM->MalaDir, e);
    std::unique_ptr<shipping::TFrmEtiqDest> r;
    if (modelo == u8("Destinatário - 10x15cm"))
        r = std::make_unique<shipping::TFrmEtiqDest>(DM->MalaDir);
    else
        r = std::make_unique<shipping::TFrmEtiqDest2>(DM->MalaDir);
    r->QR.title = titulo;
    envia(*r);
}

// The output of the label model; empty for a model outside the table.
std::function<void(const EtiquetaPedido&)> saidaDoModelo(const QString& modelo, const QString& titulo,
                                                         const EnviaRelatorio& envia)
{
    if (modelo == QLatin1String("Matricial 1 Coluna - PIMACO 58906"))
        return imprimeTexto;
    if (modelo == u8("Etiquetas p/ Caixas (meia página)"))
        return [envia](const EtiquetaPedido& e) { imprimeCaixa(e, envia); };
    if (modelo.startsWith(QLatin1String("Argox")))
        return [modelo](const EtiquetaPedido& e) { imprimeArgox(modelo, e); };
    if (modelo.startsWith(QLatin1String("Zebra")))
        return [modelo](const EtiquetaPedido& e) { imprimeZebra(e, modelo == QLatin1String("Zebra TLP 2844") ? 2 : 1); };
    if (modelo.startsWith(u8("Destinatário")))
        return [=](const EtiquetaPedido& e) { imprimeDestinatario(modelo, e, titulo, envia); };
    return {};
}

} // namespace

bool TFrmPed::ImpEtiq()
{
    const auto saida = saidaDoModelo(core::principal().vModEtiq.trimmed(), windowTitle(),
                                     [this](core::TFrmModRel& r) { EnviaRelatorio(r, true); });
    if (!saida)
        return false;
    PedidoEtiqueta pedido = PedidoDoCabecalho(DM->AuxCtr, vNF);
    if (pedido.nped <= 0)
        pedido.nped = core::contexto().vNPED;
    std::optional<QString> falha;
    {
        core::Ampulheta ampulheta;
        falha = ImprimePedidoGravado(pedido.nped, [&] { saida(MontaEtiquetaPedido(DM->connection(), pedido)); });
        if (DM->MalaDir.active())
            DM->MalaDir.close();
    }
    if (falha)
        ui::ui().message(u8("Atenção!"), *falha, ui::Icon::Error);
    return !falha;
}

} // namespace nvx::sales
