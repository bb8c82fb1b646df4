/*
 * Turns a date period into a commission summary report, for two screens that differ in the query
 * they run and in whether a date basis can be chosen. Each click handler reads the dates, fetches
 * a Resumo, stops with a message if there is no movement, and hands the result to one shared
 * printing helper. That helper builds its dataset afresh for each report, so no rows carry over
 * from one click to the next.
 */
#include "cash/comissoes/tfrmccomiss.h"
#include "cash/comissoes/comissoes.h"
#include "cash/comissoes/tfrmrcomiss.h"
#include "cash/relatoriolista.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/ui/ui.h"

#include <QLineEdit>

namespace nvx::cash::comissoes {

using nvx::core::DM;
using nvx::u8;

namespace {

// AXCOMISS: the summary's lines, held here only.
void criaAxcomiss(db::MemDataSet& ax)
{
    ax.addField(QStringLiteral("NUM"), db::FieldType::Integer);
    ax.addField(QStringLiteral("VENDEDOR"), db::FieldType::String, 30);
    ax.addField(QStringLiteral("VENDAS"), db::FieldType::Float);
    ax.addField(QStringLiteral("COMIS"), db::FieldType::Float);
    ax.createDataSet();
}

// ax is declared before rel because rel refers to it: locals are destroyed in reverse order, so
// the dataset outlives the report. The titles must be in place before SaidaRelatorio.
void imprime(TelaComissao& tela, const Resumo& r, const QString& tit2, bool totaisBrutos, const QString& saida)
{
    db::MemDataSet ax;
    criaAxcomiss(ax);
    TFrmRComiss rel(ax, &tela);
    rel.Carrega(ax, r, totaisBrutos);
    rel.QR.title = tela.windowTitle();
    rel.tit = u8("Comissão de Vendas: ") + tela.EdtInicio->text().trimmed() + QStringLiteral(" a ") +
              tela.EdtFim->text().trimmed();
    rel.Tit2 = tit2;
    SaidaRelatorio(rel, saida);
}

} // namespace

TFrmCComiss::TFrmCComiss(QWidget* parent)
    : TelaComissao("FrmCComiss", "Resumo de Comissão", DataServidor(), DataServidor(),
                   {"Recebimento", "Faturamento", "Emissão NF"}, false, parent)
{
}

void TFrmCComiss::BtnVisClick(QObject* Sender)
{
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    const int tipo = RGTipo->currentIndex();
    Resumo r;
    {
        // The inner block destroys the Ampulheta as soon as the query returns, before a message or
        // the report comes up.
        core::Ampulheta ampulheta;
        r = ResumoComissoes(DM->connection(), Base(tipo), inicio, fim);
    }
    if (r.semMovimento) {
        ui::showMessage(u8("Não existem vendas neste período"));
        return;
    }
    if (r.linhas.isEmpty()) {
        ui::showMessage(u8("Não existem comissões neste período"));
        return;
    }
    // Indexed by tipo, so the order must match the options given to the constructor: option 1,
    // Faturamento, picks "Relatório por Faturamento".
    static const char* const titulos[] = {"Relatório por Recebimento", "Relatório por Faturamento",
                                          "Relatório por Emissão de NF"};
    imprime(*this, r, u8(titulos[tipo]), true, saida(Sender));
}

// Opened on 31 March, the period starts at 1 March. The option list is empty, so the click handler
// reads no RGTipo.
TFrmResComCred::TFrmResComCred(QWidget* parent)
    : TelaComissao("FrmResComCred", "Resumo de Comissão por vendedor", DataServidor().addDays(-30), DataServidor(), {},
                   false, parent)
{
}

void TFrmResComCred::BtnVisClick(QObject* Sender)
{
    QDate inicio, fim;
    if (!leDatas(inicio, fim))
        return;
    Resumo r;
    {
        core::Ampulheta ampulheta;
        r = ResumoComissoesCredito(DM->connection(), inicio, fim);
    }
    if (r.semMovimento) {
        ui::showMessage(u8("Não existem vendas neste período"));
        return;
    }
    imprime(*this, r, QString(), false, saida(Sender));
}

} // namespace nvx::cash::comissoes
