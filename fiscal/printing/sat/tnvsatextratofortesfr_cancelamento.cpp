// The cancellation report of the banded SAT receipt: the sale's header and
// total, the sale's key and QR code, then the cancellation's.
#include "fiscal/printing/danfe/bandasrl.h"
#include "fiscal/printing/danfe/tdfereportfortes.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"
#include "fiscal/printing/sat/tnvsatextratofortesfr.h"
#include "platform/report/reportband.h"

namespace nvx::sat {

using danfe::ACentro;
using danfe::ADireita;
using danfe::AEsquerda;
using danfe::EncadearRL;
using danfe::FonteSans;
using danfe::MemoRL;
using danfe::TDFeReportFortes;
using danfe::TextoRL;
using danfe::TRLReport;
using report::ReportBand;
using report::ReportContext;
using report::ReportElement;

// Builds the cancellation layout as one chain: each band is placed after the one returned before
// it, so the order of calls is the order on paper. The text and visibility functions set here run
// later, when the report asks for them.
void TNvSATExtratoFortesFr::DesenharCancelamento(qreal largura)
{
    TNvSATExtratoFortes& c = componente_;
    TRLReport& r = rlCancelamento;
    // Points at the component's CFe field, not at the document it holds now, so the functions
    // below read whichever document is set when they run. CFe must be non-null by then, and the
    // component must outlive the report.
    const cfe::TCFe* const* doc = &c.CFe;
    auto cupom = [doc]() -> const cfe::TCFe& { return **doc; };
    auto empilhar = [](ReportBand& b, const ReportContext& ctx) {
        danfe::EmpilharRL(b, ctx);
        return true;
    };

    ReportBand& cabecalho = Cliche(r, QStringLiteral("rlbCabecalhoCan"), largura);
    ReportBand& numero = EncadearRL(r, cabecalho, QStringLiteral("rlbCabecalhoCanNumero"), 36);
    auto& lNumero = TextoRL(numero, QStringLiteral("lNumeroExtratoCan"), {0, 2, largura, 14}, FonteSans(9, true),
                            ACentro, [this]() -> QString { return NumeroExtrato(); });
    TextoRL(numero, QStringLiteral("lCancelamento"), {0, 18, largura, 16}, FonteSans(11, true), ACentro,
            []() -> QString { return QStringLiteral("CANCELAMENTO"); });
    // Goes back to 9 points before shrinking, because the element keeps its font between prints: a
    // long number would otherwise leave the next one small.
    numero.beforePrint = [&lNumero](ReportBand&, const ReportContext& ctx) {
        danfe::DefinirPontosRL(lNumero.font, 9);
        TDFeReportFortes::DiminuirFonteSeNecessario(lNumero, 6, ctx);
        return true;
    };
    ReportBand& teste = Teste(r, numero, QStringLiteral("rlbTesteCan"), largura);

    // Height 0 is only a start: both memos sit at y 0 until empilhar stacks them and sizes the
    // band.
    ReportBand& dados = EncadearRL(r, teste, QStringLiteral("rlbDadosCupomCancelado"), 0);
    MemoRL(dados, QStringLiteral("lTitCancelado"), {0, 0, largura, 14}, FonteSans(9, true), ACentro,
           []() -> QString { return QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"); });
    auto& consumidor = MemoRL(dados, QStringLiteral("lCPF_CNPJCan"), {0, 0, largura, 14}, FonteSans(9), ACentro,
                              [this]() -> QString {
                                  const QString documento = DocumentoConsumidor();
                                  return QStringLiteral("CPF/CNPJ Consumidor: ") +
                                         (documento.isEmpty() ? QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO") : documento);
                              });
    // Without a document the line still appears if ImprimeCPFNaoInformado is set, then reading
    // CONSUMIDOR NÃO IDENTIFICADO. With the side QR code it is dropped here, since the consumer
    // text goes beside the code.
    consumidor.visibleWhen = [&c, cupom](const ReportContext&) {
        return !c.ImprimeQRCodeLateral && (!cupom().Dest.CNPJCPF.trimmed().isEmpty() || c.ImprimeCPFNaoInformado);
    };
    dados.beforePrint = empilhar;
    // Caption and value meet at mid-width: at a width of 200 the caption ends at 100,
    // right-aligned, and the value starts there. The caption's trailing spaces keep them apart.
    ReportBand& total = EncadearRL(r, dados, QStringLiteral("rlbDadosCupomCanceladoTotal"), 18);
    TextoRL(total, QStringLiteral("lTotalCanTitulo"), {0, 0, largura / 2, 16}, FonteSans(9), ADireita,
            []() -> QString { return QStringLiteral("TOTAL R$   "); });
    TextoRL(total, QStringLiteral("lTotalCan"), {largura / 2, 0, largura / 2, 16}, FonteSans(9, true), AEsquerda,
            [cupom]() -> QString { return FormatarMascaraSAT(cupom().Total.vCFe.toDouble()); });

    // The footer: the sale's block, then the cancellation's.
    ReportBand& satVenda = PainelSAT(r, total, QStringLiteral("rlbCanRodape"), venda_, largura);
    // The shared blocks are used twice in this report, so each call needs its own name: elements
    // are looked up by name.
    ReportBand& chaveVenda = ChaveEBarras(r, satVenda, QStringLiteral("rlbCanRodapeVendaChave"), venda_, largura);
    // The two flags are consumidor and tributos: the sale's QR panel shows the consumer without
    // the taxes, the cancellation's panel below shows neither.
    ReportBand& qrVenda = PainelQRCode(r, chaveVenda, QStringLiteral("rlbCanRodapeVendaQR"), venda_, true, false, largura);
    ReportBand& titulo = EncadearRL(r, qrVenda, QStringLiteral("rlbCanRodapeTitulo"), 0);
    titulo.add(ReportElement::Kind::Line, QStringLiteral("lReguaCancelamento"), {0, 0, largura, 4}).penWidth = 0.5;
    MemoRL(titulo, QStringLiteral("lTitCancelamento"), {0, 0, largura, 14}, FonteSans(8, true), ACentro,
           []() -> QString { return QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"); });
    titulo.beforePrint = empilhar;
    ReportBand& satCanc = PainelSAT(r, titulo, QStringLiteral("rlbCanRodapeCancSAT"), cancelamento_, largura);
    ReportBand& chaveCanc = ChaveEBarras(r, satCanc, QStringLiteral("rlbCanRodapeCancChave"), cancelamento_, largura);
    ReportBand& qrCanc =
        PainelQRCode(r, chaveCanc, QStringLiteral("rlbCanRodapeCancQR"), cancelamento_, false, false, largura);
    Fim(r, qrCanc, QStringLiteral("rlbCanRodapeFim"), largura);
}

} // namespace nvx::sat
