/*
 * Prints the queue of items to separate in three selections: the general one, the selected order,
 * and all by publisher and title. Each of those button handlers opens the queue in AxAtPed, sets a
 * filter or order if it needs one, then produces text pages or a graphic report, as
 * ImpressoraDeTexto decides. The text routines copy the queue into plain rows through linhasFila
 * and group the copy into blocks, so filter and order must be in place before they run.
 * RestauraFila returns the shared queue to a fixed state when the handler ends. The summary
 * handler stands apart and only reorders AtPed around a modal form.
 */
#include "core/bib/bib_lookups.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "fiscal/printing/viscupom/tfrmviscupom.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "shipping/atendimento/enderecoparte.h"
#include "shipping/atendimento/saidaimpressao.h"
#include "shipping/atendimento/tfrmexpedorc.h"
#include "shipping/atendimento/tfrmrelatped.h"
#include "shipping/atendimento/tfrmrexpedorc.h"

#include <QLabel>

namespace nvx::shipping::atendimento {

using core::DM;
using core::principal;

namespace {

const QString kColunasFila = QStringLiteral("Editora Pedido  DtPedido Codigo ISBN           Descricao");

ListaTexto listaFila(int largura, int limite)
{
    ListaTexto l;
    l.titulo = QStringLiteral("Itens a Separar");
    l.colunas = kColunasFila;
    // The five characters held back are the width of " Qtde": on a line of 80 the captions get 75
    // and the suffix fills the rest.
    l.larguraColunas = largura - 5;
    l.sufixoColunas = QStringLiteral(" Qtde");
    l.limite = limite;
    return l;
}

// Puts the queue's filter or order back on every way out of a print.
class RestauraFila {
public:
    explicit RestauraFila(db::DataSet& fila) : fila_(fila) {}
    ~RestauraFila()
    {
        // The state set here is fixed, not the one found on entry: no filter, order by NPED and
        // NREG, cursor on the first row. Handlers declare this guard before their report, so the
        // report, destroyed in reverse order, is gone before the rows are rearranged.
        fila_.setFiltered(false);
        fila_.setIndexFieldNames(QStringLiteral("NPED;NREG"));
        fila_.first();
    }
    RestauraFila(const RestauraFila&) = delete;
    RestauraFila& operator=(const RestauraFila&) = delete;

private:
    db::DataSet& fila_;
};

} // namespace

void TFrmExpedOrc::saida(core::TFrmModRel& r, bool imprimir)
{
    // A function placed in SaidaRelatorio takes the report over entirely; nothing is previewed or
    // printed below it.
    if (SaidaRelatorio) {
        SaidaRelatorio(r, imprimir);
        return;
    }
    if (!imprimir)
        r.QRPreview();
    else if (!r.Imprime())
        ui::error(QStringLiteral("Não foi possível imprimir: ") + r.QR.printError(), QStringLiteral("Erro!"));
}

QList<LinhaFila> TFrmExpedOrc::linhasFila()
{
    // Copies the rows that the current filter lets through, in the current order, and leaves the
    // cursor on the first one. Texts are trimmed here, which lets the grouping loops compare
    // customer and publisher codes by plain equality.
    QList<LinhaFila> linhas;
    for (AxAtPed.first(); !AxAtPed.eof(); AxAtPed.next()) {
        const auto t = [this](const char* c) { return AxAtPed[QString::fromLatin1(c)].asString().trimmed(); };
        LinhaFila l;
        l.cliforn = t("CLIFORN");
        l.shortn = t("SHORTN");
        l.nbook = t("NBOOK");
        l.isbn = t("ISBN");
        l.title = t("TITLE");
        l.publisher = t("PUBLISHER");
        l.locest = t("LOCEST");
        l.nped = AxAtPed[QStringLiteral("NPED")].asInteger();
        l.qtde = AxAtPed[QStringLiteral("QTDE")].asInteger();
        l.entrega = AxAtPed[QStringLiteral("ENTREGA")].asInteger();
        l.dtped = AxAtPed[QStringLiteral("DTPED")].asDate();
        linhas.append(l);
    }
    AxAtPed.first();
    return linhas;
}

QStringList TFrmExpedOrc::linhasParteCliente(const LinhaFila& l)
{
    // The address is looked up on each call, so callers ask for it once per block and not once per
    // item.
    const EnderecoParte e = LeEnderecoParte(DM->connection(), l.cliforn, l.entrega, QStringLiteral("C"));
    QString nome = QStringLiteral("Nome: ") + l.cliforn + QStringLiteral(" - ") + e.nome;
    // Without this test a customer with no contact would get a name line ending in a bare " / ".
    if (!e.contato.isEmpty())
        nome += QStringLiteral(" / ") + e.contato;
    return {nome,
            QStringLiteral("End : ") + e.rua + QLatin1Char(' ') + e.numero + QLatin1Char(' ') + e.complemento +
                QStringLiteral("   ") + e.bairro,
            QStringLiteral("      ") + e.cidade + QLatin1Char(' ') + e.uf + QStringLiteral(" CEP: ") + e.cep};
}

namespace {

// A page size of the text lists.
std::function<void(posprinter::TFrmVisCupom&)> paginaDe(int qtLinhas, int limite)
{
    // Both numbers are captured by copy because the returned function is called after paginaDe has
    // ended.
    return [qtLinhas, limite](posprinter::TFrmVisCupom& c) {
        c.QtLinhasPag = qtLinhas;
        c.LimLinhas = limite;
    };
}

} // namespace

bool TFrmExpedOrc::ImpMatricialOK()
{
    // The orders in AtPed decide who is printed and the copied queue supplies the item lines. A
    // customer whose order qualifies but who has no row in the queue gets no block.
    abreFila();
    const QList<LinhaFila> fila = linhasFila();
    // The limit of 28 is given twice, to the printer form here and to listaFila below; change both
    // together.
    return ImprimePaginasTexto(this, paginaDe(33, 28), [&](int largura, int) {
        QList<BlocoTexto> blocos;
        int geral = 0;
        // Keeps the bound controls from following the cursor while the loop walks the orders. The
        // cursor is back on the first row before they are enabled again.
        AtPed.disableControls();
        AtPed.first();
        while (!AtPed.eof()) {
            const QString cliente = AtPed[QStringLiteral("CLIFORN")].asString().trimmed();
            const int tqtde = AtPed[QStringLiteral("TQTDE")].asInteger();
            // With TQTDE 10, quantities of 4, 1 and 5 add up to 10 and the order is listed; 4, 1
            // and 4 give 9 and it is left out. An order with TQTDE 0 is left out even though 0
            // equals 0.
            const int coberto = AtPed[QStringLiteral("TQTBAIXA")].asInteger() +
                                AtPed[QStringLiteral("TQTNAT")].asInteger() + AtPed[QStringLiteral("TQTSEP")].asInteger();
            // Only an order covered whole, compared in whole numbers.
            if (tqtde > 0 && coberto == tqtde) {
                int i = 0;
                while (i < fila.size() && fila[i].cliforn != cliente)
                    ++i;
                if (i < fila.size()) {
                    BlocoTexto b;
                    b.parte = linhasParteCliente(fila[i]);
                    b.rotuloTotal = QStringLiteral("Total do cliente");
                    // Continues from the first row found for the customer and stops at the first
                    // row of another. The bound is tested first, so the last customer does not
                    // read past the list.
                    for (; i < fila.size() && fila[i].cliforn == cliente; ++i) {
                        b.itens << LinhaItemFila(fila[i], largura);
                        b.total += fila[i].qtde;
                    }
                    geral += b.total;
                    blocos.append(b);
                }
            }
            // The orders of the same customer that follow are part of its block.
            while (!AtPed.eof() && AtPed[QStringLiteral("CLIFORN")].asString().trimmed() == cliente)
                AtPed.next();
        }
        AtPed.first();
        AtPed.enableControls();
        return PaginasTexto(CabecalhoDaEmpresa(largura), listaFila(largura, 28), blocos, FechamentoTotal(largura, geral));
    });
}

bool TFrmExpedOrc::ImpMatricial()
{
    // Takes the queue as ImpSelecionadoClick left it, filtered to one order, and therefore does
    // not open it again. It builds a single block, for the customer of the first row, and passes
    // no closing lines, since the block has its own total. An empty queue yields no block.
    const QList<LinhaFila> fila = linhasFila();
    return ImprimePaginasTexto(this, paginaDe(66, 58), [&](int largura, int) {
        QList<BlocoTexto> blocos;
        if (!fila.isEmpty()) {
            BlocoTexto b;
            b.parte = linhasParteCliente(fila.first());
            b.rotuloTotal = QStringLiteral("Total do cliente");
            for (int i = 0; i < fila.size() && fila[i].cliforn == fila.first().cliforn; ++i) {
                b.itens << LinhaItemFila(fila[i], largura);
                b.total += fila[i].qtde;
            }
            blocos.append(b);
        }
        return PaginasTexto(CabecalhoDaEmpresa(largura), listaFila(largura, 58), blocos, {});
    });
}

bool TFrmExpedOrc::ImpMatricialEdTit()
{
    // Relies on the PUBLISHER;TITLE order set by BtnEdTitClick: a block ends when the publisher
    // changes, so unsorted rows would split one publisher over several blocks.
    const QList<LinhaFila> fila = linhasFila();
    return ImprimePaginasTexto(this, paginaDe(33, 28), [&](int largura, int) {
        QList<BlocoTexto> blocos;
        int geral = 0;
        // The loop header has no step because the inner loop advances i, by at least one row, as
        // the first row always equals its own publisher. For publishers A, A, B, i goes 0, 2, 3
        // and two blocks result.
        for (int i = 0; i < fila.size();) {
            const QString editora = fila[i].publisher;
            BlocoTexto b;
            b.parte = {QStringLiteral("Nome: ") + editora + QStringLiteral(" - ") +
                       Bib::NomeCliforn(editora, QStringLiteral("F"))};
            b.rotuloTotal = QStringLiteral("Total do Editora");
            for (; i < fila.size() && fila[i].publisher == editora; ++i) {
                b.itens << LinhaItemFila(fila[i], largura);
                b.total += fila[i].qtde;
            }
            geral += b.total;
            blocos.append(b);
        }
        return PaginasTexto(CabecalhoDaEmpresa(largura), listaFila(largura, 28), blocos,
                            FechamentoTotalEditora(largura, geral));
    });
}

void TFrmExpedOrc::BtnGeralClick()
{
    if (!ConfirmaImpressora(QStringLiteral("Impressão de Pedidos OK")))
        return;
    abreFila();
    RestauraFila restaura(AxAtPed);
    core::Ampulheta ampulheta;
    if (ImpressoraDeTexto()) {
        ImpMatricialOK();
        return;
    }
    TFrmRExpedOrc r(AxAtPed, this);
    ampulheta.desliga();
    saida(r, true);
}

void TFrmExpedOrc::ImpSelecionadoClick()
{
    if (!AtPed.active() || AtPed.isEmpty())
        return;
    if (!ConfirmaImpressora(QStringLiteral("Impressão de Pedido Selecionado")))
        return;
    abreFila();
    RestauraFila restaura(AxAtPed);
    // The number is copied into the filter, so the rows let through stay the same wherever the
    // cursor of AtPed moves later.
    const int nped = AtPed[QStringLiteral("NPED")].asInteger();
    AxAtPed.setFilterRecord([nped](db::DataSet& d) { return d[QStringLiteral("NPED")].asInteger() == nped; });
    AxAtPed.setFiltered(true);
    AxAtPed.first();
    core::Ampulheta ampulheta;
    if (ImpressoraDeTexto()) {
        ImpMatricial();
        return;
    }
    TFrmRExpedOrc r(AxAtPed, this);
    ampulheta.desliga();
    saida(r, true);
}

void TFrmExpedOrc::BtnEdTitClick()
{
    if (!ConfirmaImpressora(QStringLiteral("Impressão de Pedidos Liberados por Editora/Título")))
        return;
    abreFila();
    RestauraFila restaura(AxAtPed);
    // Set before the two paths part, since the text copy and the report both take the rows in
    // dataset order.
    AxAtPed.setIndexFieldNames(QStringLiteral("PUBLISHER;TITLE"));
    core::Ampulheta ampulheta;
    if (ImpressoraDeTexto()) {
        ImpMatricialEdTit();
        return;
    }
    TFrmREdTit r(AxAtPed, this);
    r.QR.title = windowTitle();
    ampulheta.desliga();
    // Asks for a preview, where the other two print buttons pass true and go to the printer.
    saida(r, false);
}

void TFrmExpedOrc::BtnResumoClick()
{
    if (!AtPed.active())
        return;
    // This order holds only while the summary is open. The inner braces destroy the form before
    // the order by NPED is put back, so it is not there to see its rows move.
    AtPed.setIndexFieldNames(QStringLiteral("PERC;NPED"));
    {
        TFrmRelAtPed f(AtPed, condicao_, Inicio->text(), LblPeriodo->text(), LblFiltro->text(), this);
        f.SaidaRelatorio = SaidaResumo;
        f.showModal();
    }
    AtPed.setIndexFieldNames(QStringLiteral("NPED"));
}

} // namespace nvx::shipping::atendimento
