/*
 * Produces a branch's receipt report and shows it: a confirmed run writes the rows, a label pair
 * names the range's two ends, a query lists the rows and a report goes to the caller's output or
 * the viewer. Nothing is kept between calls; the data functions go to the DM connection with the
 * principal's branch each time. After a successful run a screen must therefore refresh its labels
 * and reopen its query to show the new rows.
 */
#include "shipping/atendimento/telarecebimento.h"
#include "core/bib/bib_codigos.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QLabel>

namespace nvx::shipping::atendimento {

using core::DM;
using core::principal;

bool NovoRelatorioRecebimentos(DestinoRecebimento destino)
{
    if (!ui::confirm(QStringLiteral("Você irá zerar o relatório e criar um novo\r"
                                    "com os produtos recebidos após o período atual.\rContinuar?"),
                     QStringLiteral("Atenção")))
        return false;
    GeracaoRecebimentos g;
    {
        // The inner block ends this object's life before an error message can open.
        core::Ampulheta ampulheta;
        // Windows repaint during the run, but clicks and keys wait, so nobody can start a second
        // run halfway.
        g = GeraRecebimentos(DM->connection(), principal().vFilial, destino,
                             [](int, int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    if (!g.ok) {
        ui::showMessage(g.erro);
        return false;
    }
    return true;
}

void MostraFaixaRecebimento(QLabel* inicio, QLabel* fim)
{
    const FaixaRecebimento f = LeFaixaRecebimento(DM->connection(), principal().vFilial);
    inicio->clear();
    fim->clear();
    if (f.maiorped < 1)
        return;
    inicio->setText(TextoCabecalhoRecebimento(DM->connection(), f.menorped));
    fim->setText(TextoCabecalhoRecebimento(DM->connection(), f.maiorped));
}

void AbreRecebimentos(db::Query& q, const QString& ordem)
{
    q.close();
    // A left join keeps receipts whose party is not registered, with NOMECLI null. `ordem` becomes
    // part of the statement's text, so pass column names only.
    q.setSql(QStringLiteral("select a.*, p.nome as nomecli from axreclv a left join cliforn p on p.codigo = a.cliforn "
                            "and p.tipo = %1 where a.filial = :filial order by %2")
                 .arg(Bib::SqlSeFilial(QStringLiteral("a.cliforn"), QStringLiteral("'X'"), QStringLiteral("'C'")),
                      ordem));
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.open();
}

void MostraRelatorioRecebimento(core::TFrmModRel& r, const QString& titulo,
                                const std::function<void(core::TFrmModRel&)>& saida)
{
    r.QR.title = titulo;
    if (saida)
        saida(r);
    else
        r.QRPreview();
}

} // namespace nvx::shipping::atendimento
